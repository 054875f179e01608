#pragma once

#include <cstdint>

namespace engine {

// A point in some node's coordinate space (origin bottom left unless a host says otherwise).
struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0;
  float height = 0;
  bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
  Point origin;
  Size size;

  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }

  // Points on the edges are inside. A rectangle with zero (or negative) width or height
  // contains no point at all, so a node shrunk to scale 0 can never be hit.
  bool containsPoint(Point p) const {
    if (!(size.width > 0) || !(size.height > 0)) return false;
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  bool operator==(const Rect&) const = default;
};

// RGB bytes, as labels and tints use them.
struct Color3B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  bool operator==(const Color3B&) const = default;
};

// Scale then translate: the only transform the scene graph needs (no rotation of nodes).
struct Transform {
  float sx = 1;
  float sy = 1;
  float tx = 0;
  float ty = 0;

  Point apply(Point p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Point inverse(Point p) const {
    return {sx != 0 ? (p.x - tx) / sx : 0.0f, sy != 0 ? (p.y - ty) / sy : 0.0f};
  }
  // This transform applied after `inner`.
  Transform then(const Transform& inner) const {
    return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
  }
};

}  // namespace engine
