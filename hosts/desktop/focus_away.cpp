/*
 * Judges the player's absence without a timer: focus events record the state and the time of loss,
 * and both queries work it out from the clock value passed in.
 */
#include "hosts/desktop/focus_away.h"

namespace desktop {

void FocusAway::handle(const SDL_Event& event, Uint32 window_id, double now) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != window_id) return;
  if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    lost(now);
  } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    gained();
  }
}

void FocusAway::lost(double now) {
  if (!focused_) return;  // the first loss starts the grace time
  focused_ = false;
  lost_at_ = now;
}

void FocusAway::gained() {
  focused_ = true;
}

bool FocusAway::away(double now) const {
  return !focused_ && now - lost_at_ >= kGraceSeconds;
}

// Lost at 10.0, this gives 0.3 when asked at 10.2, and -1 from 10.5 on.
double FocusAway::secondsUntilAway(double now) const {
  if (focused_ || away(now)) return -1;
  return lost_at_ + kGraceSeconds - now;
}

}  // namespace desktop
