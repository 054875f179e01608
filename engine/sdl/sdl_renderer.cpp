#include "engine/sdl/sdl_renderer.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/log.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/texture_cache.h"

namespace engine::sdl {

namespace {

// Destination GL_ONE adds light (particles that glow); everything else is ordinary alpha
// blending. SDL's additive mode is source × alpha + destination, that is GL_SRC_ALPHA, GL_ONE.
SDL_BlendMode blendMode(const RenderItem& item) {
  return item.blend_dst == kBlendOne ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The item's rectangle in SDL coordinates, and the flips that negative sizes ask for.
SDL_FRect destination(const RenderItem& item, float window_height, SDL_RendererFlip& flip) {
  flip = SDL_FLIP_NONE;
  float w = item.size.width, h = item.size.height;
  if (w < 0) {
    w = -w;
    flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_HORIZONTAL);
  }
  if (h < 0) {
    h = -h;
    flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_VERTICAL);
  }
  return {item.center.x - w / 2, window_height - item.center.y - h / 2, w, h};
}

constexpr std::uint64_t kTextEvictFrames = 120;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlImageLoader& images, FontMap& fonts,
                         bool present)
    : renderer_(renderer), fonts_(fonts), present_(present), textures_(renderer, images) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, entry] : text_) SDL_DestroyTexture(entry.texture);
}

void SdlRenderer::render(const RenderList& list, Size window) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (const RenderItem& item : list.items()) {
    switch (item.kind) {
      case RenderItem::Kind::Image:
        drawImage(item, window.height);
        break;
      case RenderItem::Kind::Text:
        drawText(item, window.height);
        break;
      case RenderItem::Kind::Fill:
        drawFill(item, window.height);
        break;
    }
  }
  if (present_) SDL_RenderPresent(renderer_);
  textures_.endFrame();
  ++frame_;
  if (frame_ % 60 == 0) sweepText();
}

void SdlRenderer::drawImage(const RenderItem& item, float window_height) {
  if (item.texture == nullptr || item.opacity == 0) return;
  SDL_Texture* texture = textures_.get(*item.texture);
  if (texture == nullptr) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = destination(item, window_height, flip);
  SDL_SetTextureBlendMode(texture, blendMode(item));
  SDL_SetTextureColorMod(texture, item.color.r, item.color.g, item.color.b);
  SDL_SetTextureAlphaMod(texture, item.opacity);
  if (item.rotation == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, item.rotation, nullptr, flip);
  }
}

SDL_Texture* SdlRenderer::textTexture(const std::string& text, const std::string& font,
                                      float size) {
  const int points = static_cast<int>(std::lround(size));
  std::string key = font;
  key += '\x1f';
  key += std::to_string(points);
  key += '\x1f';
  key += text;
  auto found = text_.find(key);
  if (found != text_.end()) {
    found->second.last_used = frame_;
    return found->second.texture;
  }
  SDL_Texture* texture = nullptr;
  if (TTF_Font* face = fonts_.open(font, points)) {
    // Rendered white; the item's colour is applied as a colour modulation.
    if (SDL_Surface* surface =
            TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      texture = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  }
  text_[key] = {texture, frame_};
  return texture;
}

void SdlRenderer::drawText(const RenderItem& item, float window_height) {
  if (item.text == nullptr || item.text->empty() || item.opacity == 0) return;
  SDL_Texture* texture =
      textTexture(*item.text, item.font != nullptr ? *item.font : std::string(), item.font_size);
  if (texture == nullptr) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = destination(item, window_height, flip);
  SDL_SetTextureBlendMode(texture, blendMode(item));
  SDL_SetTextureColorMod(texture, item.color.r, item.color.g, item.color.b);
  SDL_SetTextureAlphaMod(texture, item.opacity);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, item.rotation, nullptr, flip);
}

void SdlRenderer::drawFill(const RenderItem& item, float window_height) {
  if (item.opacity == 0) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = destination(item, window_height, flip);
  SDL_SetRenderDrawBlendMode(renderer_,
                             item.opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.opacity);
  SDL_RenderFillRectF(renderer_, &dst);
}

void SdlRenderer::sweepText() {
  for (auto it = text_.begin(); it != text_.end();) {
    if (frame_ - it->second.last_used > kTextEvictFrames) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::rebuild(GraphicsStep step) {
  // A new surface invalidates every texture; they are made again on their next draw.
  if (step != GraphicsStep::ReloadTextures) return;
  textures_.clear();
  for (auto& [key, entry] : text_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  text_.clear();
}

}  // namespace engine::sdl
