#pragma once

#include <SDL.h>

#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"

// The page's pointer input as the game's touches. The mouse's left button is touch 0; each
// finger on a touch screen is its own touch, numbered from 1 while it is down. SDL's mouse
// events made up from fingers are ignored: the fingers already came as touches.
class BrowserInput {
 public:
  // `window` is the canvas's SDL window; `drawable` its drawing size in pixels.
  BrowserInput(SDL_Window* window, engine::Size drawable) : window_(window), drawable_(drawable) {}

  // Queues the touch that `event` makes, if any, for the next frame.
  void handle(const SDL_Event& event);

 private:
  void queueMouse(engine::TouchPhase phase, int x, int y);
  void queueFinger(engine::TouchPhase phase, const SDL_TouchFingerEvent& finger);
  // The touch number of a finger that is down; `begin` gives a new finger the lowest free one.
  int fingerTouch(SDL_FingerID finger, bool begin);
  void releaseFinger(SDL_FingerID finger);

  struct Finger {
    SDL_FingerID finger;
    int touch;
  };

  SDL_Window* window_;
  engine::Size drawable_;
  bool mouse_down_ = false;
  std::vector<Finger> fingers_;
};
