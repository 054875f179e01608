#include "engine/sdl/sdl_image_traits.h"

#include <cstdint>

namespace engine::sdl {

ImageTraits examinePixels(SDL_Surface* surface) {
  ImageTraits traits;
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return traits;
  // One known layout for the scan, whatever the file held (palette, RGB, RGBA, colour key).
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) return traits;
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
  const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(base);
  bool opaque = true;
  bool uniform = true;
  for (int y = 0; y < argb->h && (opaque || uniform); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(base + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      opaque = opaque && (row[x] >> 24) == 0xff;
      uniform = uniform && row[x] == first;
      if (!opaque && !uniform) break;
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  traits.opaque = opaque;
  traits.uniform = uniform;
  traits.colour = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8),
                   static_cast<Uint8>(first), static_cast<Uint8>(first >> 24)};
  return traits;
}

}  // namespace engine::sdl
