#include "engine/sdl/sdl_font_metrics.h"

#include <cmath>

namespace engine::sdl {

Size SdlFontMetrics::measureText(const std::string& text, const std::string& font, float size) {
  if (const FontFace* face = fonts_.open(font))
    return face->measure(text, static_cast<int>(std::lround(size)));
  // No face: the same estimate the headless backend uses.
  return {0.6f * size * static_cast<float>(text.size()), 1.2f * size};
}

}  // namespace engine::sdl
