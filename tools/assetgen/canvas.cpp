/*
 * Paints shapes, gradients and scaled pictures into a byte buffer of straight-alpha pixels. The
 * shape fills give a bounding box and an inside test to fillShape, which turns sample hits into a
 * coverage and passes it to blend, or to erase when cutting. Gradients, draw, resized and the
 * outline also end in blend, so the compositing rule lives in one place. Averages are taken on
 * colours multiplied by alpha and divided back before blending. Later calls paint over earlier
 * ones, so the order of calls is the stacking order.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
// b - a is computed as int, so it may be negative: from 200 to 100 at t = 0.25 gives 175.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}
}  // namespace

Rgba mix(Rgba a, Rgba b, float t) {
  // Keeps lerpByte's result between a and b, so it fits a byte.
  t = std::clamp(t, 0.0f, 1.0f);
  return {lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t),
          lerpByte(a.a, b.a, t)};
}

Rgba withAlpha(Rgba c, std::uint8_t alpha) {
  c.a = alpha;
  return c;
}

// Pixels lie row by row, four bytes each: in a canvas 10 wide, pixel (3, 2) starts at byte (2 * 10
// + 3) * 4 = 92. The cast to size_t comes first so that the product is not formed in int.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Rgba Canvas::at(int x, int y) const {
  // Outside the canvas reads as fully transparent, which lets withOutline look past the borders
  // without checks of its own.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // sa, da and oa are the source, existing and resulting alpha from 0 to 1. Opaque red at coverage
  // 0.5 on an empty pixel gives oa = 0.5 and an undimmed red of 255 * 0.5 / 0.5, stored with alpha
  // 128.
  const float sa = c.a / 255.0f * std::min(coverage, 1.0f);
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  // Two transparent colours leave nothing to blend, and channel divides by oa.
  if (oa <= 0) return;
  auto channel = [&](std::uint8_t s, std::uint8_t d) {
    return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
  };
  p[0] = channel(c.r, p[0]);
  p[1] = channel(c.g, p[1]);
  p[2] = channel(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

// Only the alpha byte changes; the colour bytes stay. Alpha 200 at coverage 0.25 becomes 150.
void Canvas::erase(int x, int y, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3];
  *p = static_cast<std::uint8_t>(std::lround(*p * (1 - std::min(coverage, 1.0f))));
}

void Canvas::fillShape(float x0, float y0, float x1, float y1,
                       const std::function<bool(float, float)>& inside, Rgba c, bool cut) {
  // The box is widened to whole pixels and cut to the canvas. The widening may take in pixels the
  // shape misses; they score no hits and are skipped.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. A rectangle
          // starting at x = 0.5 and covering the rest of pixel 0 catches two columns, 8 of 16
          // hits, so coverage is 0.5.
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
        }
      }
      if (hits == 0) continue;
      if (cut) {
        erase(x, y, hits / 16.0f);
      } else {
        blend(x, y, c, hits / 16.0f);
      }
    }
  }
}

// Left and top edges are included, right and bottom ones are not, so rectangles that share an edge
// do not both count a sample lying on it.
void Canvas::fillRect(float x, float y, float w, float h, Rgba c) {
  fillShape(
      x, y, x + w, y + h,
      [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, c);
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, Rgba c) {
  // A radius over half the shorter side would put the lower clamp bound below above the upper one.
  // A 10 by 4 rectangle with radius 5 gets radius 2.
  radius = std::min({radius, w / 2, h / 2});
  fillShape(
      x, y, x + w, y + h,
      [=](float px, float py) {
        if (px < x || px >= x + w || py < y || py >= y + h) return false;
        // (cx, cy) is the nearest point of the rectangle shrunk by the radius, so the distance
        // test rounds only the corners.
        const float cx = std::clamp(px, x + radius, x + w - radius);
        const float cy = std::clamp(py, y + radius, y + h - radius);
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
      },
      c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c, bool cut) {
  // The inside test divides by both radii.
  if (rx <= 0 || ry <= 0) return;
  fillShape(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
      },
      c, cut);
}

// The list holds x, y pairs, so its length must be even; fewer than three points draw nothing. The
// last point joins the first.
void Canvas::fillPolygon(const std::vector<float>& xy, Rgba c) {
  if (xy.size() < 6) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    x0 = std::min(x0, xy[i]);
    x1 = std::max(x1, xy[i]);
    y0 = std::min(y0, xy[i + 1]);
    y1 = std::max(y1, xy[i + 1]);
  }
  const std::size_t n = xy.size() / 2;
  fillShape(
      x0, y0, x1, y1,
      [&xy, n](float px, float py) {
        bool in = false;  // even-odd crossing test
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          const float xi = xy[2 * i], yi = xy[2 * i + 1];
          const float xj = xy[2 * j], yj = xy[2 * j + 1];
          // The first test holds only when the edge's ends lie on different sides of the sample's
          // row, so yj - yi is not zero in the division. Areas enclosed twice come out empty.
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
      },
      c);
}

void Canvas::fillCapsule(float x0, float y0, float x1, float y1, float width, Rgba c) {
  const float r = width / 2;
  const float dx = x1 - x0, dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  fillShape(
      std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
      [=](float px, float py) {
        // t is the sample's projection on the segment, clamped to its ends, which makes the round
        // caps. Equal end points give a circle.
        float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
        return ex * ex + ey * ey <= r * r;
      },
      c);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    // Five rows take t = 0, 0.25, 0.5, 0.75 and 1. Blending, not replacing, lets a translucent
    // gradient show what is beneath.
    const Rgba c = mix(top, bottom, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0);
    for (int x = 0; x < width_; ++x) blend(x, y, c, 1);
  }
}

namespace {
// Bilinear sample in premultiplied space so that transparent edges do not darken.
void sample(const Canvas& src, float fx, float fy, float out[4]) {
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  for (int i = 0; i < 4; ++i) out[i] = 0;
  const int xs[2] = {x0, x0 + 1}, ys[2] = {y0, y0 + 1};
  const float wx[2] = {1 - tx, tx}, wy[2] = {1 - ty, ty};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const Rgba p =
          src.at(std::clamp(xs[i], 0, src.width() - 1), std::clamp(ys[j], 0, src.height() - 1));
      const float w = wx[i] * wy[j];
      const float a = p.a / 255.0f;
      out[0] += p.r * a * w;
      out[1] += p.g * a * w;
      out[2] += p.b * a * w;
      out[3] += a * w;
    }
  }
}
}  // namespace

void Canvas::draw(const Canvas& src, float x, float y, float scale, float opacity) {
  const int w = static_cast<int>(std::lround(src.width() * scale));
  const int h = static_cast<int>(std::lround(src.height() * scale));
  const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      float s[4];
      // Maps the target pixel's centre back into src. At scale 1 this is exactly i and j, an
      // unblurred copy; at scale 2, i = 1 reads 0.25.
      sample(src, (i + 0.5f) / scale - 0.5f, (j + 0.5f) / scale - 0.5f, s);
      if (s[3] <= 0) continue;
      const Rgba c{static_cast<std::uint8_t>(std::lround(s[0] / s[3])),
                   static_cast<std::uint8_t>(std::lround(s[1] / s[3])),
                   static_cast<std::uint8_t>(std::lround(s[2] / s[3])),
                   static_cast<std::uint8_t>(std::lround(s[3] * 255))};
      blend(ox + i, oy + j, c, opacity);
    }
  }
}

Canvas Canvas::resized(int w, int h) const {
  Canvas out(w, h);
  // Source pixels per target pixel: 10 columns reduced to 4 give 2.5, so the blocks are
  // alternately 2 and 3 wide.
  const float sx = static_cast<float>(width_) / w, sy = static_cast<float>(height_) / h;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Average the source block this pixel covers (at least one sample).
      const int x0 = static_cast<int>(i * sx),
                x1 = std::max(x0 + 1, static_cast<int>((i + 1) * sx));
      const int y0 = static_cast<int>(j * sy),
                y1 = std::max(y0 + 1, static_cast<int>((j + 1) * sy));
      double acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int y = y0; y < y1 && y < height_; ++y) {
        for (int x = x0; x < x1 && x < width_; ++x) {
          const Rgba p = at(x, y);
          const double a = p.a / 255.0;
          acc[0] += p.r * a;
          acc[1] += p.g * a;
          acc[2] += p.b * a;
          acc[3] += a;
          ++n;
        }
      }
      if (n == 0 || acc[3] <= 0) continue;
      // Colour is divided by the summed alpha, but alpha by the pixel count: one opaque red and
      // one clear pixel give full red at alpha 128.
      out.blend(i, j,
                {static_cast<std::uint8_t>(std::lround(acc[0] / acc[3])),
                 static_cast<std::uint8_t>(std::lround(acc[1] / acc[3])),
                 static_cast<std::uint8_t>(std::lround(acc[2] / acc[3])),
                 static_cast<std::uint8_t>(std::lround(acc[3] / n * 255))},
                1);
    }
  }
  return out;
}

Canvas withOutline(const Canvas& src, int radius, Rgba c) {
  Canvas out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      int best = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          // Keeps the search to a disc: at radius 2, offset (2, 1) is out since 5 > 4.
          if (dx * dx + dy * dy > radius * radius) continue;
          best = std::max(best, static_cast<int>(src.at(x + dx, y + dy).a));
        }
      }
      if (best > 0) out.blend(x, y, c, best / 255.0f);
    }
  }
  // Drawn last so that src covers the grown shape. The canvas does not grow, so src needs a clear
  // margin for its outline.
  out.draw(src, 0, 0);
  return out;
}

}  // namespace assetgen
