#pragma once

#include <SDL.h>

#include "engine/geometry.h"
#include "hosts/common/frame_transform.h"
#include "hosts/desktop/window_settings.h"

namespace engine::sdl {
class SdlRenderer;
}

namespace desktop {

// The largest size of the frame's shape that fits `usable` (the display's usable area less
// the window's decorations), and never larger than the frame itself.
engine::Size defaultWindowSize(engine::Size frame, engine::Size usable);

// The player's window around the game's fixed frame. However the window is sized (resized,
// maximised, full screen), the frame is drawn scaled to fit and centred, with black bars,
// and the pointer mapping follows the same transform. F11 and Alt+Enter toggle full screen
// at the desktop's resolution; Escape leaves it, back to the maximised window or the size it
// was entered from. A window that was uncovered, resized or restored has lost its picture, so
// the next frame is drawn even if nothing changed. The game is in the background while the
// window is minimised or hidden, or while the player looks away (`setAway`); it comes back
// when neither holds any more.
class PlayerWindow {
 public:
  // `frame` is the game's surface, the drawing size the start-up entry was given.
  PlayerWindow(SDL_Window* window, engine::sdl::SdlRenderer& renderer, engine::Size frame);

  // Window and key events; others are ignored.
  void handle(const SDL_Event& event);

  void setFullscreen(bool on);
  bool isFullscreen() const;
  bool isMaximized() const;
  // The player looked away from the window (it lost the focus) or back.
  void setAway(bool away);

  // The window as it would be saved now: its normal size and place, maximised, full screen.
  WindowSettings settings() const;
  // Puts back a saved window: its normal size (and place, when `with_position`) if
  // `with_size`, then maximised, then full screen, so that leaving each returns to the last.
  void restore(const WindowSettings& saved, bool with_size, bool with_position);
  SDL_Window* sdlWindow() const { return window_; }
  // Window units to the frame's view pixels, as drawn now.
  const hosts::FrameTransform& transform() const { return transform_; }

 private:
  // Places the frame in the window as it is now.
  void refit();
  void handleWindow(const SDL_WindowEvent& event);
  void handleKey(const SDL_KeyboardEvent& event);
  // Notes the window's size and place while it is neither maximised, full screen nor
  // minimised: where un-maximising returns to.
  void noteNormalPlace();
  // Sends the game to the background or brings it back when `hidden_ || away_` changed.
  void updateLifecycle();

  SDL_Window* window_;
  engine::sdl::SdlRenderer& renderer_;
  engine::Size frame_;
  hosts::FrameTransform transform_;
  bool hidden_ = false;
  bool away_ = false;
  bool background_ = false;
  // Whether the window was maximised when it went full screen.
  bool return_maximized_ = false;
  int normal_width_ = 0;
  int normal_height_ = 0;
  int normal_x_ = 0;
  int normal_y_ = 0;
};

}  // namespace desktop
