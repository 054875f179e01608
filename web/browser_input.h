#pragma once

#include <SDL.h>

#include <vector>

#include "engine/geometry.h"
#include "hosts/common/frame_transform.h"
#include "hosts/common/pointer_touches.h"

namespace web {

// The page's pointer input as the game's touches. The mouse's left button is touch 0; each
// finger on a touch screen is its own touch, numbered from 1 while it is down. SDL's mouse
// events made up from fingers are ignored: the fingers already came as touches.
class BrowserInput {
 public:
  // `window` is the canvas's SDL window; `drawable` its drawing size in pixels.
  BrowserInput(SDL_Window* window, engine::Size drawable);

  // Queues the touch that `event` makes, if any, for the next frame.
  void handle(const SDL_Event& event);
  // Ends every touch that is down without a tap (an end off the view, which the game takes as
  // a cancel) and forgets its pointer: the page drops input while the game is in the
  // background, so the release of a pointer held then never comes.
  void cancelAll();

 private:
  // The canvas's CSS fit is the page's: SDL already gives positions in the canvas's window
  // units, over which the frame lies whole.
  hosts::FrameTransform frameNow() const;
  engine::Size windowSize() const;
  void handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase);
  // The touch number of a finger that is down; `begin` gives a new finger the lowest free one.
  int fingerTouch(SDL_FingerID finger, bool begin);
  void releaseFinger(SDL_FingerID finger);

  struct Finger {
    SDL_FingerID finger;
    int touch;
  };

  SDL_Window* window_;
  engine::Size drawable_;
  hosts::PointerTouches touches_;
  std::vector<Finger> fingers_;
};

}  // namespace web
