#pragma once

#include <functional>
#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"
#include "hosts/common/frame_transform.h"

namespace hosts {

// A host's pointers (a mouse button, fingers) as the game's touches. The host reports each
// pointer by the touch number it gives it, with positions in window units; the touches reach
// the game in view pixels through the frame transform.
//
// A press on a bar starts no touch, and that pointer's moves and release are then ignored. A
// touch that has begun follows its pointer onto the bars clamped to the frame's edge, so every
// touch the game sees also ends.
class PointerTouches {
 public:
  // Where the touches go: the director's queue unless a test gives its own.
  using Queue = std::function<void(engine::TouchPhase phase, int touch, engine::Point view)>;

  explicit PointerTouches(FrameTransform transform, Queue queue = {});

  // A new placement (the window was resized); touches already down go on through it.
  void setTransform(const FrameTransform& transform) { transform_ = transform; }

  void press(int touch, engine::Point window);
  void move(int touch, engine::Point window);
  void release(int touch, engine::Point window);
  // Whether the pointer of that touch number is down on the frame.
  bool isDown(int touch) const;

 private:
  void queue(engine::TouchPhase phase, int touch, engine::Point view);

  FrameTransform transform_;
  Queue queue_;
  std::vector<int> down_;
};

}  // namespace hosts
