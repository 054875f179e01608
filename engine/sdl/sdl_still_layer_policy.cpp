#include "engine/sdl/sdl_still_layer_policy.h"

#include <algorithm>
#include <cstddef>

namespace engine::sdl {

namespace {

// The union is counted on a grid of cells this many pixels a side, each cell touched by a
// rectangle counting whole: a little more than the exact union, never less.
constexpr int kCell = 16;

}  // namespace

bool stillLayerWorthTaking(const std::vector<SDL_Rect>& moving, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const int columns = (width + kCell - 1) / kCell, rows = (height + kCell - 1) / kCell;
  const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  std::vector<bool> covered(cells, false);
  std::size_t count = 0;
  for (const SDL_Rect& rect : moving) {
    // Clipped to the output first; a rectangle outside it covers nothing.
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + std::max(rect.w, 0), width);
    const int bottom = std::min(rect.y + std::max(rect.h, 0), height);
    if (left >= right || top >= bottom) continue;
    for (int row = top / kCell; row <= (bottom - 1) / kCell; ++row) {
      for (int column = left / kCell; column <= (right - 1) / kCell; ++column) {
        const std::size_t cell = static_cast<std::size_t>(row) * columns + column;
        if (!covered[cell]) {
          covered[cell] = true;
          ++count;
        }
      }
    }
    if (3 * count > 2 * cells) return false;
  }
  return true;
}

}  // namespace engine::sdl
