#include "engine/sdl/sdl_font_metrics.h"

#include <cmath>

namespace engine::sdl {

Size SdlFontMetrics::measureText(const std::string& text, const std::string& font, float size) {
  // A face found cut short on disk as it measured gives zeros; the map then has another.
  for (const FontFace* face; (face = fonts_.open(font)) != nullptr;) {
    const Size measured = face->measure(text, static_cast<int>(std::lround(size)));
    if (!face->cutShort()) return measured;
  }
  // No face: the same estimate the headless backend uses.
  return {0.6f * size * static_cast<float>(text.size()), 1.2f * size};
}

}  // namespace engine::sdl
