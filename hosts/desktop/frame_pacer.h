#pragma once

#include <SDL.h>

namespace desktop {

// The player's frames at 60 a second on the wall clock. A frame begins with the step the
// game advances by (the wall-clock time since the last frame began, clamped as every host
// clamps it; 0 for the first) and ends by sleeping out the rest of its sixtieth of a second,
// since the software renderer does not wait for the display.
class FramePacer {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  FramePacer();
  double beginFrame();
  void endFrame();

 private:
  double secondsSince(Uint64 then) const;

  Uint64 ticks_per_second_;
  Uint64 frame_start_ = 0;
  bool first_ = true;
};

}  // namespace desktop
