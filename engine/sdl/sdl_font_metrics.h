#pragma once

#include "engine/platform.h"
#include "engine/sdl/sdl_font_map.h"

namespace engine::sdl {

// Label sizes from the real faces (the face's own layout), so boxes match what the renderer draws.
class SdlFontMetrics : public FontMetrics {
 public:
  explicit SdlFontMetrics(FontMap& fonts) : fonts_(fonts) {}
  Size measureText(const std::string& text, const std::string& font, float size) override;

 private:
  FontMap& fonts_;
};

}  // namespace engine::sdl
