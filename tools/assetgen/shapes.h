#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The silhouettes that hidden objects and the clutter around them are drawn from. Each is
// recognisable on its own, so a bar icon names its object without words.
enum class ShapeKind {
  Star,
  Heart,
  Key,
  Mug,
  Bell,
  Umbrella,
  Fish,
  Moon,
  House,
  Tree,
  Apple,
  Mushroom,
  Gem,
  Bolt,
  Crown,
  Anchor,
  Bottle,
  Clock,
  Flower,
  Balloon,
  Candle,
  Hat,
  Leaf,
  Kite,
};
inline constexpr int kShapeKindCount = 24;

const char* shapeName(ShapeKind kind);

// A `size`×`size` picture of the shape in `body` colour with `accent` details, outlined
// in `outline` (outline width 0 draws none).
Canvas renderShape(ShapeKind kind, int size, Rgba body, Rgba accent, Rgba outline,
                   int outline_width);

}  // namespace assetgen
