#include "web/browser_input.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/engine.h"

namespace {

constexpr int kMouseTouch = 0;

}  // namespace

void BrowserInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      mouse_down_ = true;
      queueMouse(engine::TouchPhase::Began, event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) return;
      queueMouse(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
          !mouse_down_)
        return;
      mouse_down_ = false;
      queueMouse(engine::TouchPhase::Ended, event.button.x, event.button.y);
      break;
    case SDL_FINGERDOWN:
      queueFinger(engine::TouchPhase::Began, event.tfinger);
      break;
    case SDL_FINGERMOTION:
      queueFinger(engine::TouchPhase::Moved, event.tfinger);
      break;
    case SDL_FINGERUP:
      queueFinger(engine::TouchPhase::Ended, event.tfinger);
      break;
    default:
      break;
  }
}

void BrowserInput::queueMouse(engine::TouchPhase phase, int x, int y) {
  // SDL gives mouse positions in window units; the drawing size may differ (high DPI).
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const float sx = w > 0 ? drawable_.width / static_cast<float>(w) : 1;
  const float sy = h > 0 ? drawable_.height / static_cast<float>(h) : 1;
  engine::director().queueTouch(phase, kMouseTouch, {x * sx, y * sy});
}

void BrowserInput::queueFinger(engine::TouchPhase phase, const SDL_TouchFingerEvent& finger) {
  const int touch = fingerTouch(finger.fingerId, phase == engine::TouchPhase::Began);
  if (touch < 0) return;  // a finger that went down before the game listened
  // Finger positions are fractions of the canvas as shown.
  const engine::Point view{finger.x * drawable_.width, finger.y * drawable_.height};
  engine::director().queueTouch(phase, touch, view);
  if (phase == engine::TouchPhase::Ended) releaseFinger(finger.fingerId);
}

int BrowserInput::fingerTouch(SDL_FingerID finger, bool begin) {
  for (const Finger& f : fingers_) {
    if (f.finger == finger) return f.touch;
  }
  if (!begin) return -1;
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
