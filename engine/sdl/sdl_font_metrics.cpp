#include "engine/sdl/sdl_font_metrics.h"

#include <cmath>

namespace engine::sdl {

Size SdlFontMetrics::measureText(const std::string& text, const std::string& font, float size) {
  TTF_Font* face = fonts_.open(font, static_cast<int>(std::lround(size)));
  int w = 0, h = 0;
  if (face != nullptr && (text.empty() || TTF_SizeUTF8(face, text.c_str(), &w, &h) == 0)) {
    if (text.empty()) h = TTF_FontHeight(face);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // No face: the same estimate the headless backend uses.
  return {0.6f * size * static_cast<float>(text.size()), 1.2f * size};
}

}  // namespace engine::sdl
