#pragma once

#include <algorithm>

namespace hosts {

// A long stall (a dragged window, a hidden tab, a debugger) advances the game by at most this
// much in one frame, so that timers and actions do not leap.
inline constexpr double kMaxFrameStepSeconds = 0.1;

// The time one frame advances the game by, from the wall-clock seconds since the last frame.
// `idle_seconds` is how long, when the last frame ended, nothing was due (the director's
// `nextDue`; 0 when the director was stopped, infinite when nothing was pending): a host
// that slept through that time advances the game by all of it, so that the clock and the
// timers read what they would after frames at 60 a second, and only a stall beyond it is
// clamped.
inline double frameStep(double elapsed_seconds, double idle_seconds = 0) {
  return std::clamp(elapsed_seconds, 0.0, std::max(idle_seconds, 0.0) + kMaxFrameStepSeconds);
}

}  // namespace hosts
