/*
 * Turns SDL mouse and finger events into numbered touches. `handle` refreshes the transform before
 * it passes on a press, move or release, so a position is mapped with the window size of that
 * moment. `fingers_` ties SDL's finger ids to touch numbers, while `touches_` knows which touches
 * are down; `cancelAll` empties both.
 */
#include "web/browser_input.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/engine.h"

namespace web {

namespace {

constexpr int kMouseTouch = 0;
// A view point off the view: a touch that ends there ends unseen.
constexpr engine::Point kOffView{-1, -1};

engine::Point at(int x, int y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

// `frameNow` reads `window_` and `drawable_`, so both have to stay declared before `touches_` in
// the class: members are initialised in the order of their declaration.
BrowserInput::BrowserInput(SDL_Window* window, engine::Size drawable)
    : window_(window), drawable_(drawable), touches_(frameNow()) {}

engine::Size BrowserInput::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

hosts::FrameTransform BrowserInput::frameNow() const {
  return hosts::FrameTransform::stretched(drawable_, windowSize());
}

void BrowserInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      touches_.setTransform(frameNow());
      touches_.press(kMouseTouch, at(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      touches_.setTransform(frameNow());
      touches_.move(kMouseTouch, at(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      touches_.setTransform(frameNow());
      touches_.release(kMouseTouch, at(event.button.x, event.button.y));
      break;
    case SDL_FINGERDOWN:
      handleFinger(event.tfinger, engine::TouchPhase::Began);
      break;
    case SDL_FINGERMOTION:
      handleFinger(event.tfinger, engine::TouchPhase::Moved);
      break;
    case SDL_FINGERUP:
      handleFinger(event.tfinger, engine::TouchPhase::Ended);
      break;
    default:
      break;
  }
}

// The ends go straight to the director, with the numbers gathered before the finger list is
// emptied. A move or release that a finger still sends afterwards finds no number and is dropped.
void BrowserInput::cancelAll() {
  std::vector<int> down;
  if (touches_.isDown(kMouseTouch)) down.push_back(kMouseTouch);
  for (const Finger& f : fingers_) {
    if (touches_.isDown(f.touch)) down.push_back(f.touch);
  }
  for (int touch : down) engine::director().queueTouch(engine::TouchPhase::Ended, touch, kOffView);
  fingers_.clear();
  touches_ = hosts::PointerTouches(frameNow());
}

void BrowserInput::handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase) {
  const int touch = fingerTouch(finger.fingerId, phase == engine::TouchPhase::Began);
  if (touch < 0) return;  // a finger that went down before the game listened
  // Finger positions are fractions of the canvas as shown.
  const engine::Size window = windowSize();
  // Half way across a window 800 wide, x is 0.5 and becomes 400, in the same units as the mouse's
  // positions.
  const engine::Point p{finger.x * window.width, finger.y * window.height};
  touches_.setTransform(frameNow());
  switch (phase) {
    case engine::TouchPhase::Began:
      touches_.press(touch, p);
      // A finger that started no touch keeps no number.
      if (!touches_.isDown(touch)) releaseFinger(finger.fingerId);
      break;
    case engine::TouchPhase::Moved:
      touches_.move(touch, p);
      break;
    case engine::TouchPhase::Ended:
      touches_.release(touch, p);
      releaseFinger(finger.fingerId);
      break;
  }
}

// A finger already listed keeps its number, even on a second begin; -1 tells the caller to ignore
// a finger that is not listed.
int BrowserInput::fingerTouch(SDL_FingerID finger, bool begin) {
  for (const Finger& f : fingers_) {
    if (f.finger == finger) return f.touch;
  }
  if (!begin) return -1;
  // With touches 1 and 3 held, 1 is taken and the search stops at 2. Starting above the mouse's
  // number keeps mouse and fingers apart.
  int touch = kMouseTouch + 1;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [touch](const Finger& f) { return f.touch == touch; }))
    ++touch;
  fingers_.push_back({finger, touch});
  return touch;
}

void BrowserInput::releaseFinger(SDL_FingerID finger) {
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [finger](const Finger& f) { return f.finger == finger; }),
                 fingers_.end());
}

}  // namespace web
