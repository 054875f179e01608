#pragma once

#include <algorithm>

namespace hosts {

// A long stall (a dragged window, a hidden tab, a debugger) advances the game by at most this
// much in one frame, so that timers and actions do not leap.
inline constexpr double kMaxFrameStepSeconds = 0.1;

// The time one frame advances the game by, from the wall-clock seconds since the last frame.
inline double frameStep(double elapsed_seconds) {
  return std::clamp(elapsed_seconds, 0.0, kMaxFrameStepSeconds);
}

}  // namespace hosts
