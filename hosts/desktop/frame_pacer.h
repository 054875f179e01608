#pragma once

#include <SDL.h>

namespace desktop {

// The player's frames on the wall clock: at most 60 a second, and none while nothing is due.
// A frame begins with the step the game advances by (the wall-clock time since the last
// frame began, clamped as every host clamps it, but counting in full a sleep the game asked
// for; 0 for the first) and ends by sleeping out the rest of its sixtieth of a second, since
// the software renderer does not wait for the display, or longer when the game has nothing
// due sooner: then until it is due, or until an event arrives.
class FramePacer {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  FramePacer();
  double beginFrame();
  // `due`: seconds from now until the game's next change (the director's `nextDue`, infinite
  // for never); `game_time_runs`: false while the director is stopped, so that time spent
  // asleep then does not count. True when an event ended the wait; it is in `event`.
  bool endFrame(double due, bool game_time_runs, SDL_Event& event);
  // Ends the frame at 60 a second whatever is due.
  void endFrame();

 private:
  double secondsSince(Uint64 then) const;

  Uint64 ticks_per_second_;
  Uint64 frame_start_ = 0;
  double idle_ = 0;  // seconds from the last frame's start during which nothing was due
  bool first_ = true;
};

}  // namespace desktop
