#pragma once

#include <optional>

#include "engine/geometry.h"

namespace hosts {

// Where a host shows the game's frame in its window, and the way back from a pointer's window
// position to the game's view pixels.
//
// The game draws one fixed frame of `view` pixels, the size the start-up entry was given. The
// host shows that frame scaled into `placement`, a rectangle in window units (origin top
// left, the units the window's pointer events come in); what lies outside the placement is
// bars. View points have their origin top left too, as the director takes them.
struct FrameTransform {
  engine::Size view;
  // The frame's rectangle in the window: `origin` is its top-left corner.
  engine::Rect placement;

  // The frame over the whole window. Window units may differ from the view's pixels (a
  // high-density display), so the frame may be stretched; a window without area counts as
  // the view's own size.
  static FrameTransform stretched(engine::Size view, engine::Size window);
  // The largest rectangle of the view's shape, in whole window units, centred in the window:
  // bars left and right or above and below.
  static FrameTransform fitted(engine::Size view, engine::Size window);

  // The view point shown at window point `p`; empty on a bar (points on the frame's edge are
  // on the frame) and when the placement has no area.
  std::optional<engine::Point> toView(engine::Point p) const;
  // The view point of the frame point nearest to `p`: `p` clamped into the placement.
  engine::Point toViewClamped(engine::Point p) const;
};

}  // namespace hosts
