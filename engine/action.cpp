/*
 * Keeps the clock of a timed action and turns elapsed time into the progress handed to update.
 */
#include "engine/action.h"

#include "engine/time.h"

namespace engine {

void FiniteAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  done_ = false;
}

double FiniteAction::advance(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    // With duration 1, elapsed 0.9 and dt 0.3, this leaves 0.2 for the caller.
    const double left = elapsed_ - duration_;
    elapsed_ = duration_;
    done_ = true;
    update(1.0f);
    return left > 0 ? left : 0;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

}  // namespace engine
