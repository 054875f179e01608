/*
 * Reshapes an action's progress: the wrapper starts the inner action on its own target, then hands
 * it eased progress.
 */
#include "engine/easing.h"

namespace engine {

float backInOut(float t) {
  constexpr float s = 1.70158f * 1.525f;
  // Progress 0.25 becomes 0.5 here and returns about -0.1; 0.75 returns about 1.1.
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
  t -= 2.0f;
  return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

void EaseAction::start(Node* target) {
  FiniteAction::start(target);
  inner_->start(target);
}

std::unique_ptr<FiniteAction> easeBackInOut(std::unique_ptr<FiniteAction> action) {
  return std::make_unique<EaseBackInOut>(std::move(action));
}

std::unique_ptr<FiniteAction> easeBounce(std::unique_ptr<FiniteAction> action) {
  return std::make_unique<EaseBounce>(std::move(action));
}

}  // namespace engine
