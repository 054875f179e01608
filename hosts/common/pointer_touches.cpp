/*
 * Filters a host's pointer reports through the list of touches that are down. A press that lands
 * in the frame adds its number, a move or release counts only for a listed number, and what passes
 * goes to the queue in view pixels.
 */
#include "hosts/common/pointer_touches.h"

#include <algorithm>
#include <utility>

#include "engine/director.h"
#include "engine/engine.h"

namespace hosts {

PointerTouches::PointerTouches(FrameTransform transform, Queue queue)
    : transform_(transform), queue_(std::move(queue)) {}

void PointerTouches::queue(engine::TouchPhase phase, int touch, engine::Point view) {
  if (queue_) {
    queue_(phase, touch, view);
  } else {
    engine::director().queueTouch(phase, touch, view);
  }
}

bool PointerTouches::isDown(int touch) const {
  return std::find(down_.begin(), down_.end(), touch) != down_.end();
}

void PointerTouches::press(int touch, engine::Point window) {
  // A repeated press would otherwise list the number twice and begin the touch twice.
  if (isDown(touch)) return;
  const std::optional<engine::Point> view = transform_.toView(window);
  if (!view) return;
  down_.push_back(touch);
  queue(engine::TouchPhase::Began, touch, *view);
}

void PointerTouches::move(int touch, engine::Point window) {
  if (!isDown(touch)) return;
  queue(engine::TouchPhase::Moved, touch, transform_.toViewClamped(window));
}

void PointerTouches::release(int touch, engine::Point window) {
  if (!isDown(touch)) return;
  // Taken off the list before the event goes out, so a queue callback that asks isDown already
  // gets false.
  down_.erase(std::remove(down_.begin(), down_.end(), touch), down_.end());
  queue(engine::TouchPhase::Ended, touch, transform_.toViewClamped(window));
}

}  // namespace hosts
