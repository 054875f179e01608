#pragma once

#include <SDL.h>

namespace desktop {

// Whether the player has looked away: the window lost the input focus and has not had it back
// for `kGraceSeconds`, so that a tooltip or a notification taking the focus for a moment does
// not stop the game. Times are the caller's clock in seconds. A window that never had the
// focus taken away (no window manager, or one that never gives it) is never away.
class FocusAway {
 public:
  static constexpr double kGraceSeconds = 0.5;

  // Focus events of `window_id`; others are ignored.
  void handle(const SDL_Event& event, Uint32 window_id, double now);
  void lost(double now);
  void gained();

  bool away(double now) const;
  // Seconds until `away` turns true without another event; negative when it will not (the
  // window has the focus, or is away already).
  double secondsUntilAway(double now) const;

 private:
  bool focused_ = true;
  double lost_at_ = 0;
};

}  // namespace desktop
