/*
 * Feeds SDL mouse events to the shared pointer code as one touch. It keeps no pressed state:
 * motion is forwarded whether or not a button is down.
 */
#include "hosts/desktop/mouse_touches.h"

#include <utility>

#include "hosts/desktop/player_window.h"

namespace desktop {

namespace {

engine::Point at(int x, int y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

MouseTouches::MouseTouches(const PlayerWindow& window, hosts::PointerTouches::Queue queue)
    : window_(window), touches_(window.transform(), std::move(queue)) {}

void MouseTouches::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // Fetched again for each event, as a resize since the last one may have moved the frame
      // within the window.
      touches_.setTransform(window_.transform());
      touches_.press(kMouseTouch, at(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      touches_.setTransform(window_.transform());
      touches_.move(kMouseTouch, at(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      // Without this check, releasing another button would end the left button's touch.
      if (event.button.button != SDL_BUTTON_LEFT) return;
      touches_.setTransform(window_.transform());
      touches_.release(kMouseTouch, at(event.button.x, event.button.y));
      break;
    default:
      break;
  }
}

}  // namespace desktop
