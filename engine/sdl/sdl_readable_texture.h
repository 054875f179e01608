#pragma once

#include <SDL.h>

#include "engine/sdl/sdl_scaled_blit.h"

namespace engine::sdl {

// A texture of SDL's software renderer whose pixels the renderer's own blit can read: made
// streaming (a software texture's lock hands out its own pixels) in ARGB8888, or RGB888 when
// `surface` has no alpha channel. Null when SDL cannot make it.
SDL_Texture* makeReadableTexture(SDL_Renderer* renderer, SDL_Surface* surface);

// A readable texture's pixels, locked for as long as it lives. `ok()` is false for a
// texture that cannot be locked (one not made readable).
class TexturePixels {
 public:
  explicit TexturePixels(SDL_Texture* texture);
  ~TexturePixels();
  TexturePixels(const TexturePixels&) = delete;
  TexturePixels& operator=(const TexturePixels&) = delete;
  bool ok() const { return source_.pixels != nullptr; }
  const BlitSource& source() const { return source_; }

 private:
  SDL_Texture* texture_;
  BlitSource source_;
};

}  // namespace engine::sdl
