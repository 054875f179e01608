#pragma once

#include <SDL.h>

#include "engine/geometry.h"
#include "hosts/common/frame_transform.h"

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
// at the desktop's resolution; Escape leaves it. A window that was uncovered, resized or
// restored has lost its picture, so the next frame is drawn even if nothing changed.
// Minimising or hiding the window sends the game to the background; restoring brings it back.
class PlayerWindow {
 public:
  // `frame` is the game's surface, the drawing size the start-up entry was given.
  PlayerWindow(SDL_Window* window, engine::sdl::SdlRenderer& renderer, engine::Size frame);

  // Window and key events; others are ignored.
  void handle(const SDL_Event& event);

  void setFullscreen(bool on);
  bool isFullscreen() const;
  // Window units to the frame's view pixels, as drawn now.
  const hosts::FrameTransform& transform() const { return transform_; }

 private:
  // Places the frame in the window as it is now.
  void refit();
  void handleWindow(const SDL_WindowEvent& event);
  void handleKey(const SDL_KeyboardEvent& event);

  SDL_Window* window_;
  engine::sdl::SdlRenderer& renderer_;
  engine::Size frame_;
  hosts::FrameTransform transform_;
  bool background_ = false;
};

}  // namespace desktop
