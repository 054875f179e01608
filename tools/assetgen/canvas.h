#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The four bytes of a canvas pixel (red, green, blue, alpha) as one number, red highest: a
// key for telling and counting colours.
inline std::uint32_t packedPixel(const std::uint8_t* rgba) {
  return static_cast<std::uint32_t>(rgba[0]) << 24 | static_cast<std::uint32_t>(rgba[1]) << 16 |
         static_cast<std::uint32_t>(rgba[2]) << 8 | rgba[3];
}

// Mixes two colours: t = 0 gives `a`, t = 1 gives `b`.
Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba c, std::uint8_t alpha);

// An RGBA image, rows top to bottom, composited in straight (non-premultiplied) alpha.
class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  Rgba at(int x, int y) const;
  // Replaces one pixel; clipped.
  void set(int x, int y, Rgba c);

  // Source-over blend of `c` with weight `coverage` (0..1) into one pixel; clipped.
  void blend(int x, int y, Rgba c, float coverage);
  // Multiplies a pixel's alpha by (1 - coverage): cuts holes.
  void erase(int x, int y, float coverage);

  // Fills every pixel whose area the predicate covers (4×4 samples per pixel), inside the
  // given bounding box. The predicate takes pixel-space coordinates.
  void fillShape(float x0, float y0, float x1, float y1,
                 const std::function<bool(float, float)>& inside, Rgba c, bool cut = false);

  void fillRect(float x, float y, float w, float h, Rgba c);
  void fillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgba c, bool cut = false);
  void fillPolygon(const std::vector<float>& xy, Rgba c);
  // A thick line with round ends.
  void fillCapsule(float x0, float y0, float x1, float y1, float width, Rgba c);
  void verticalGradient(Rgba top, Rgba bottom);

  // Draws `src` with its top-left corner at (x, y), scaled by `scale` (bilinear), tinted by
  // multiplying with `tint` and with its alpha multiplied by `opacity`.
  void draw(const Canvas& src, float x, float y, float scale = 1, float opacity = 1);
  // A copy resized to exactly w × h by area averaging (for thumbnails) or bilinear upscaling.
  Canvas resized(int w, int h) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// The outline of `src`'s opaque parts grown by `radius` pixels, in colour `c`, under `src`.
Canvas withOutline(const Canvas& src, int radius, Rgba c);

}  // namespace assetgen
