/*
 * Copies a surface into a streaming texture, and later locks such a texture to expose its pixels
 * in place. Both steps need streaming access, as SDL locks no other kind. Failure yields a null
 * texture, or an object holding no lock.
 */
#include "engine/sdl/sdl_readable_texture.h"

namespace engine::sdl {

SDL_Texture* makeReadableTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (surface == nullptr) return nullptr;
  if (SDL_ISPIXELFORMAT_INDEXED(surface->format->format) || SDL_HasColorKey(surface)) {
    // A palette's or a colour key's transparency becomes an alpha channel.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // One level of recursion is enough: ARGB8888 has no palette, and the conversion has turned any
    // key into alpha.
    SDL_Texture* texture =
        converted != nullptr ? makeReadableTexture(renderer, converted) : nullptr;
    SDL_FreeSurface(converted);
    return texture;
  }
  const Uint32 format =
      surface->format->Amask != 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (texture == nullptr) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool copied = false;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    // Only some surfaces, such as RLE ones, must be locked before reading; for others this is true
    // at once.
    const bool locked = !SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0;
    copied =
        locked && SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                    surface->pixels, surface->pitch, format, pixels, pitch) == 0;
    if (locked && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UnlockTexture(texture);
  }
  if (!copied) {
    // A locked texture's pixels start undefined, so one whose copy failed is not handed out.
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

TexturePixels::TexturePixels(SDL_Texture* texture) : texture_(texture) {
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING) {
    // Null keeps the destructor from unlocking what was never locked here.
    texture_ = nullptr;
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    texture_ = nullptr;
    return;
  }
  source_ = {pixels, pitch, w, h, format};
}

TexturePixels::~TexturePixels() {
  if (texture_ != nullptr) SDL_UnlockTexture(texture_);
}

}  // namespace engine::sdl
