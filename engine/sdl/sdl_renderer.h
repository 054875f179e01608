#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_texture_cache.h"

namespace engine::sdl {

class FontMap;
class SdlImageLoader;

// Draws a render list with an SDL_Renderer (a window's or an offscreen surface's). The list
// is in window pixels with the origin bottom left; SDL's origin is top left, so y flips.
class SdlRenderer : public Renderer {
 public:
  // `present` is true for a window (the frame is shown when drawn), false for a surface.
  SdlRenderer(SDL_Renderer* renderer, SdlImageLoader& images, FontMap& fonts, bool present);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void render(const RenderList& list, Size window) override;
  void rebuild(GraphicsStep step) override;

  SDL_Renderer* sdlRenderer() const { return renderer_; }
  std::size_t cachedTextures() const { return textures_.size(); }

 private:
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };
  void drawImage(const RenderItem& item, float window_height);
  void drawText(const RenderItem& item, float window_height);
  void drawFill(const RenderItem& item, float window_height);
  SDL_Texture* textTexture(const std::string& text, const std::string& font, float size);
  void sweepText();

  SDL_Renderer* renderer_;
  FontMap& fonts_;
  bool present_;
  SdlTextureCache textures_;
  std::unordered_map<std::string, TextEntry> text_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
