/*
 * Finds the largest fully opaque rectangle in one pass from the top row down. addRow updates the
 * opaque run ending in each column, and closeRow measures the rectangles whose bottom edge is that
 * row, keeping the best so far. opaqueCoreOf locates the alpha byte and feeds the rows.
 */
#include "engine/sdl/sdl_opaque_core.h"

namespace engine::sdl {

OpaqueCoreFinder::OpaqueCoreFinder(int width)
    : heights_(static_cast<std::size_t>(width > 0 ? width : 0), 0) {
  stack_.reserve(heights_.size());
}

void OpaqueCoreFinder::addRow(const std::uint8_t* alpha, int stride) {
  bool any = false;
  for (std::size_t x = 0; x < heights_.size(); ++x, alpha += stride) {
    heights_[x] = *alpha == 255 ? heights_[x] + 1 : 0;
    any = any || heights_[x] > 0;
  }
  if (!any) {
    ++row_;  // no run reaches this row: nothing larger ends on it
    return;
  }
  closeRow();
}

void OpaqueCoreFinder::closeRow() {
  // The largest rectangle under the row's histogram of opaque runs: each column's run, as
  // wide as the columns beside it reach at least as high.
  const int width = static_cast<int>(heights_.size());
  stack_.clear();
  // The extra step at x == width has height 0, which pops every column still waiting.
  for (int x = 0; x <= width; ++x) {
    const int height = x < width ? heights_[static_cast<std::size_t>(x)] : 0;
    // Heights on the stack strictly increase, so a popped column reaches from just after the new
    // top to x - 1. For heights 2, 3, 1, x = 2 pops 3 (area 3), then 2 across two columns (area 4,
    // the best).
    while (!stack_.empty() && heights_[static_cast<std::size_t>(stack_.back())] >= height) {
      const int top = heights_[static_cast<std::size_t>(stack_.back())];
      stack_.pop_back();
      const int left = stack_.empty() ? 0 : stack_.back() + 1;
      const std::int64_t area = static_cast<std::int64_t>(top) * (x - left);
      if (area > best_area_) {
        best_area_ = area;
        best_ = {left, row_ - top + 1, x - left, top};
      }
    }
    stack_.push_back(x);
  }
  ++row_;
}

SDL_Rect opaqueCoreOf(const BlitSource& pixels) {
  int shift = 0;
  if (pixels.pixels == nullptr || pixels.w <= 0 || pixels.h <= 0 ||
      !alphaLaneOf(pixels.format, shift))
    return {0, 0, 0, 0};
  if (shift < 0) return {0, 0, pixels.w, pixels.h};
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  const int alpha_byte = shift / 8;
#else
  const int alpha_byte = 3 - shift / 8;
#endif
  OpaqueCoreFinder finder(pixels.w);
  const auto* base = static_cast<const std::uint8_t*>(pixels.pixels);
  for (int y = 0; y < pixels.h; ++y)
    finder.addRow(
        base + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.pitch) + alpha_byte,
        4);
  return finder.core();
}

}  // namespace engine::sdl
