/*
 * Renders the object shapes that the scenes are made of. renderShape makes a square canvas, a
 * UnitPen maps coordinates from 0 to 1 onto it, and drawShape lays down the coloured parts of the
 * chosen kind. The outline is added last, around the finished silhouette, so the parts themselves
 * carry none. Within a shape the order of calls matters: later parts cover earlier ones, and a cut
 * removes what has been drawn up to then.
 */
#include "tools/assetgen/shapes.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Draws in unit coordinates (0..1 across the picture, y down) onto a square canvas.
class UnitPen {
 public:
  // The margin is a fraction of the canvas width left free on each side. At 60 pixels and a margin
  // of 0.05, m_ is 3 and s_ is 54, so units 0 to 1 cover pixels 3 to 57. The pen holds a
  // reference, so the canvas must outlive it.
  UnitPen(Canvas& canvas, float margin)
      : c_(canvas), s_(canvas.width() * (1 - 2 * margin)), m_(canvas.width() * margin) {}
  // Maps a position on either axis, which works because the canvas is square. Lengths go through
  // L, which leaves out the margin; using X for a radius would make it too large.
  float X(float u) const { return m_ + u * s_; }
  float L(float u) const { return u * s_; }

  // With cut set, the circle is taken out of the picture instead of being painted, as for the
  // moon's crescent.
  void circle(float x, float y, float r, Rgba col, bool cut = false) {
    c_.fillEllipse(X(x), X(y), L(r), L(r), col, cut);
  }
  void ellipse(float x, float y, float rx, float ry, Rgba col, bool cut = false) {
    c_.fillEllipse(X(x), X(y), L(rx), L(ry), col, cut);
  }
  void rect(float x, float y, float w, float h, Rgba col) {
    c_.fillRect(X(x), X(y), L(w), L(h), col);
  }
  void round(float x, float y, float w, float h, float r, Rgba col) {
    c_.fillRoundRect(X(x), X(y), L(w), L(h), L(r), col);
  }
  void line(float x0, float y0, float x1, float y1, float w, Rgba col) {
    c_.fillCapsule(X(x0), X(y0), X(x1), X(y1), L(w), col);
  }
  // The points come as x, y pairs in one flat list. It is taken by value because the loop converts
  // it to pixels in place.
  void poly(std::vector<float> xy, Rgba col) {
    for (float& v : xy) v = X(v);
    c_.fillPolygon(xy, col);
  }
  // A ring band; with `below` set, only its part below that height (an arc opening upward).
  void ring(float x, float y, float r, float w, Rgba col, float below = -1) {
    // The band's width counts inward from r: the key's ring, with r 0.22 and w 0.1, has a hole of
    // radius 0.12. A negative below turns into a limit so far up that it excludes nothing.
    const float cx = X(x), cy = X(y), ro = L(r), ri = L(r - w),
                min_y = below < 0 ? -1e9f : X(below);
    c_.fillShape(
        cx - ro, cy - ro, cx + ro, cy + ro,
        [=](float px, float py) {
          // Squared distances are compared with squared radii, which saves a square root per
          // sample.
          const float d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
          return d <= ro * ro && d >= ri * ri && py >= min_y;
        },
        col);
  }
  // Cuts everything at or below height `y` out of the picture drawn so far.
  void cutBelow(float y) {
    // The cut spans the full canvas width and runs to its lower edge, margins included. Parts that
    // belong below the line have to be drawn afterwards.
    const float top = X(y);
    c_.fillShape(
        0, top, c_.width(), c_.height(), [=](float, float py) { return py >= top; }, Rgba{}, true);
  }
  // A regular star or polygon with `points` tips between radii r0 (outer) and r1 (inner).
  void star(float x, float y, int points, float r0, float r1, float turn, Rgba col) {
    std::vector<float> xy;
    // Even steps use the outer radius and odd ones the inner, so five points give ten corners, 36
    // degrees apart. With turn 0 the first tip points straight up, as y is reduced by r times the
    // cosine of 0.
    for (int i = 0; i < points * 2; ++i) {
      const float a = turn + kPi * i / points;
      const float r = i % 2 == 0 ? r0 : r1;
      xy.push_back(x + r * std::sin(a));
      xy.push_back(y - r * std::cos(a));
    }
    poly(xy, col);
  }

 private:
  Canvas& c_;
  float s_, m_;
};

// Paints one kind with body for its main mass and accent for details; a few parts have fixed
// colours. A kind without a case would leave the canvas empty.
void drawShape(UnitPen& p, ShapeKind kind, Rgba body, Rgba accent) {
  const Rgba white{255, 255, 255, 255};
  switch (kind) {
    case ShapeKind::Star:
      // The centre sits below the middle because a five-pointed star reaches less far down than
      // up: its tips span 0.04 to about 0.94.
      p.star(0.5f, 0.54f, 5, 0.5f, 0.21f, 0, body);
      break;
    case ShapeKind::Heart:
      p.circle(0.29f, 0.33f, 0.25f, body);
      p.circle(0.71f, 0.33f, 0.25f, body);
      p.poly({0.06f, 0.42f, 0.94f, 0.42f, 0.5f, 0.95f}, body);
      break;
    case ShapeKind::Key:
      // The ring ends at 0.46 and the shaft starts at 0.42, so they overlap and the outline does
      // not run between them.
      p.ring(0.24f, 0.5f, 0.22f, 0.1f, body);
      p.rect(0.42f, 0.45f, 0.56f, 0.1f, body);
      p.rect(0.78f, 0.55f, 0.08f, 0.17f, body);
      p.rect(0.9f, 0.55f, 0.08f, 0.12f, body);
      break;
    case ShapeKind::Mug:
      // The handle is a full ring drawn first, and the body then hides its left part up to 0.72.
      p.ring(0.75f, 0.52f, 0.2f, 0.08f, accent);
      p.round(0.1f, 0.2f, 0.62f, 0.72f, 0.08f, body);
      p.rect(0.1f, 0.3f, 0.62f, 0.08f, accent);
      break;
    case ShapeKind::Bell:
      p.poly({0.5f, 0.05f, 0.72f, 0.18f, 0.8f, 0.6f, 0.98f, 0.82f, 0.02f, 0.82f, 0.2f, 0.6f, 0.28f,
              0.18f},
             body);
      p.circle(0.5f, 0.1f, 0.07f, body);
      p.circle(0.5f, 0.88f, 0.1f, accent);
      break;
    case ShapeKind::Umbrella:
      // The canopy is the upper half of an ellipse. It is cut before the shaft is drawn, or the
      // cut would remove the shaft as well.
      p.ellipse(0.5f, 0.45f, 0.48f, 0.4f, body);
      p.cutBelow(0.45f);
      // Four bites scallop the lower edge. Their centres are 0.236 apart, twice the radius of
      // 0.118, so neighbours just touch and together span 0.027 to 0.971.
      for (int i = 0; i < 4; ++i) p.circle(0.145f + 0.236f * i, 0.47f, 0.118f, body, true);
      p.line(0.5f, 0.06f, 0.5f, 0.86f, 0.07f, accent);
      p.line(0.5f, 0.86f, 0.57f, 0.95f, 0.07f, accent);
      p.line(0.57f, 0.95f, 0.67f, 0.95f, 0.07f, accent);
      p.line(0.67f, 0.95f, 0.73f, 0.86f, 0.07f, accent);
      break;
    case ShapeKind::Fish:
      p.ellipse(0.42f, 0.5f, 0.36f, 0.24f, body);
      p.poly({0.7f, 0.5f, 0.98f, 0.24f, 0.98f, 0.76f}, body);
      p.circle(0.24f, 0.44f, 0.06f, white);
      p.circle(0.23f, 0.44f, 0.03f, accent);
      p.line(0.42f, 0.34f, 0.42f, 0.66f, 0.04f, accent);
      break;
    case ShapeKind::Moon:
      p.circle(0.48f, 0.5f, 0.44f, body);
      // The second circle is cut from the first, up and to the right, which leaves a crescent open
      // on that side.
      p.circle(0.72f, 0.38f, 0.36f, body, true);
      break;
    case ShapeKind::House:
      p.poly({0.5f, 0.04f, 0.98f, 0.46f, 0.02f, 0.46f}, accent);
      p.rect(0.14f, 0.44f, 0.72f, 0.52f, body);
      p.rect(0.42f, 0.64f, 0.18f, 0.32f, accent);
      p.rect(0.2f, 0.54f, 0.14f, 0.14f, white);
      break;
    case ShapeKind::Tree:
      p.rect(0.42f, 0.72f, 0.16f, 0.26f, accent);
      p.poly({0.5f, 0.02f, 0.78f, 0.36f, 0.22f, 0.36f}, body);
      p.poly({0.5f, 0.18f, 0.88f, 0.58f, 0.12f, 0.58f}, body);
      p.poly({0.5f, 0.34f, 0.98f, 0.8f, 0.02f, 0.8f}, body);
      break;
    case ShapeKind::Apple:
      p.circle(0.34f, 0.58f, 0.32f, body);
      p.circle(0.66f, 0.58f, 0.32f, body);
      p.line(0.5f, 0.3f, 0.56f, 0.06f, 0.06f, accent);
      p.ellipse(0.7f, 0.14f, 0.14f, 0.07f, accent);
      break;
    case ShapeKind::Mushroom:
      // As with the umbrella, half an ellipse is kept as the cap, and the stem must follow the cut
      // because it lies below it.
      p.ellipse(0.5f, 0.5f, 0.48f, 0.42f, body);
      p.cutBelow(0.5f);
      p.round(0.36f, 0.46f, 0.28f, 0.52f, 0.1f, Rgba{240, 230, 210, 255});
      p.circle(0.3f, 0.3f, 0.07f, white);
      p.circle(0.6f, 0.2f, 0.06f, white);
      p.circle(0.72f, 0.36f, 0.05f, white);
      break;
    case ShapeKind::Gem:
      p.poly({0.2f, 0.1f, 0.8f, 0.1f, 0.98f, 0.36f, 0.5f, 0.96f, 0.02f, 0.36f}, body);
      // The lighter facet shares the gem's top edge and is painted over the body, so it leaves the
      // silhouette unchanged.
      p.poly({0.2f, 0.1f, 0.8f, 0.1f, 0.66f, 0.36f, 0.34f, 0.36f}, mix(body, white, 0.45f));
      break;
    case ShapeKind::Bolt:
      p.poly({0.58f, 0.0f, 0.14f, 0.56f, 0.46f, 0.56f, 0.34f, 1.0f, 0.86f, 0.4f, 0.54f, 0.4f},
             body);
      break;
    case ShapeKind::Crown:
      p.poly({0.04f, 0.84f, 0.04f, 0.24f, 0.28f, 0.52f, 0.5f, 0.14f, 0.72f, 0.52f, 0.96f, 0.24f,
              0.96f, 0.84f},
             body);
      p.circle(0.04f, 0.22f, 0.06f, accent);
      p.circle(0.5f, 0.12f, 0.06f, accent);
      p.circle(0.96f, 0.22f, 0.06f, accent);
      p.rect(0.04f, 0.68f, 0.92f, 0.08f, accent);
      break;
    case ShapeKind::Anchor:
      p.ring(0.5f, 0.14f, 0.11f, 0.05f, body);
      p.line(0.5f, 0.25f, 0.5f, 0.92f, 0.09f, body);
      p.line(0.28f, 0.36f, 0.72f, 0.36f, 0.08f, body);
      // The limit of 0.6 keeps just the lower part of the ring, which forms the curved arms; the
      // two polygons below add their tips.
      p.ring(0.5f, 0.5f, 0.44f, 0.09f, body, 0.6f);
      p.poly({0.02f, 0.5f, 0.2f, 0.62f, 0.08f, 0.7f}, body);
      p.poly({0.98f, 0.5f, 0.8f, 0.62f, 0.92f, 0.7f}, body);
      break;
    case ShapeKind::Bottle:
      p.round(0.24f, 0.36f, 0.52f, 0.62f, 0.12f, body);
      p.rect(0.4f, 0.1f, 0.2f, 0.3f, body);
      p.rect(0.38f, 0.02f, 0.24f, 0.1f, accent);
      p.rect(0.3f, 0.56f, 0.4f, 0.2f, mix(body, white, 0.6f));
      break;
    case ShapeKind::Clock:
      p.circle(0.5f, 0.5f, 0.48f, body);
      p.circle(0.5f, 0.5f, 0.38f, white);
      p.line(0.5f, 0.5f, 0.5f, 0.2f, 0.06f, accent);
      p.line(0.5f, 0.5f, 0.72f, 0.56f, 0.06f, accent);
      break;
    case ShapeKind::Flower:
      for (int i = 0; i < 6; ++i) {
        // Petals stand 60 degrees apart at a distance of 0.28. They reach in to 0.08 from the
        // middle, so the accent disc of radius 0.17 covers the gap they leave.
        const float a = kPi * i / 3;
        p.circle(0.5f + 0.28f * std::sin(a), 0.5f - 0.28f * std::cos(a), 0.2f, body);
      }
      p.circle(0.5f, 0.5f, 0.17f, accent);
      break;
    case ShapeKind::Balloon:
      p.ellipse(0.5f, 0.36f, 0.34f, 0.34f, body);
      // The knot's tip at 0.66 lies inside the balloon, whose lower edge is at 0.70, so the two
      // parts join.
      p.poly({0.44f, 0.72f, 0.56f, 0.72f, 0.5f, 0.66f}, body);
      p.line(0.5f, 0.72f, 0.42f, 0.98f, 0.03f, accent);
      p.ellipse(0.38f, 0.24f, 0.07f, 0.1f, mix(body, white, 0.6f));
      break;
    case ShapeKind::Candle:
      p.rect(0.32f, 0.36f, 0.36f, 0.62f, body);
      p.line(0.5f, 0.36f, 0.5f, 0.26f, 0.04f, accent);
      // The flame has fixed colours and looks the same whatever body and accent are passed in.
      p.ellipse(0.5f, 0.16f, 0.1f, 0.15f, Rgba{255, 170, 30, 255});
      p.ellipse(0.5f, 0.2f, 0.05f, 0.08f, Rgba{255, 240, 120, 255});
      break;
    case ShapeKind::Hat:
      p.ellipse(0.5f, 0.8f, 0.48f, 0.14f, body);
      p.rect(0.24f, 0.14f, 0.52f, 0.66f, body);
      p.rect(0.24f, 0.56f, 0.52f, 0.12f, accent);
      break;
    case ShapeKind::Leaf:
      p.poly({0.5f, 0.02f, 0.82f, 0.3f, 0.86f, 0.6f, 0.5f, 0.9f, 0.14f, 0.6f, 0.18f, 0.3f}, body);
      p.line(0.5f, 0.1f, 0.5f, 0.98f, 0.05f, accent);
      break;
    case ShapeKind::Kite:
      p.poly({0.5f, 0.02f, 0.86f, 0.34f, 0.5f, 0.8f, 0.14f, 0.34f}, body);
      p.line(0.5f, 0.02f, 0.5f, 0.8f, 0.03f, accent);
      p.line(0.14f, 0.34f, 0.86f, 0.34f, 0.03f, accent);
      p.line(0.5f, 0.8f, 0.36f, 0.98f, 0.03f, accent);
      break;
  }
}

}  // namespace

// The enum value is used directly as the index, so the names must follow the order of the enum. A
// new kind needs an entry here and a case in drawShape; a missing entry would be a null pointer.
const char* shapeName(ShapeKind kind) {
  static const char* const names[kShapeKindCount] = {
      "star",   "heart", "key",    "mug",      "bell",   "umbrella", "fish",  "moon",
      "house",  "tree",  "apple",  "mushroom", "gem",    "bolt",     "crown", "anchor",
      "bottle", "clock", "flower", "balloon",  "candle", "hat",      "leaf",  "kite"};
  return names[static_cast<int>(kind)];
}

Canvas renderShape(ShapeKind kind, int size, Rgba body, Rgba accent, Rgba outline,
                   int outline_width) {
  Canvas canvas(size, size);
  // The margin leaves room for the outline plus one pixel. At size 60 with an outline of 2 it is 3
  // / 60 = 0.05, or 3 pixels per side; without an outline 2 percent is enough. The size must be
  // above 0, as it is the divisor.
  UnitPen pen(canvas, outline_width > 0 ? (outline_width + 1.0f) / size : 0.02f);
  drawShape(pen, kind, body, accent);
  if (outline_width <= 0) return canvas;
  // Outlining comes after all parts and cuts, so the line follows the final silhouette, including
  // edges made by cutting.
  return withOutline(canvas, outline_width, outline);
}

}  // namespace assetgen
