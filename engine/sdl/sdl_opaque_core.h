#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/sdl_scaled_blit.h"

namespace engine::sdl {

// The largest rectangle of an image's pixels that are all fully opaque, found row by row:
// wherever a picture is drawn unfaded, what lies under that rectangle cannot show, so
// changes there need not be drawn.
class OpaqueCoreFinder {
 public:
  explicit OpaqueCoreFinder(int width);
  // The next row's alpha bytes, `stride` bytes apart.
  void addRow(const std::uint8_t* alpha, int stride);
  // Empty when no pixel is opaque.
  SDL_Rect core() const { return best_; }

 private:
  void closeRow();

  std::vector<int> heights_;  // opaque pixels above and at each column, in a run
  std::vector<int> stack_;
  int row_ = 0;
  SDL_Rect best_{0, 0, 0, 0};
  std::int64_t best_area_ = 0;
};

// The opaque core of a picture's pixels: all of it without an alpha channel, empty for a
// layout whose alpha is not a byte of its own.
SDL_Rect opaqueCoreOf(const BlitSource& pixels);

}  // namespace engine::sdl
