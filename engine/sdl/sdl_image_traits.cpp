#include "engine/sdl/sdl_image_traits.h"

#include <cstddef>
#include <cstdint>

namespace engine::sdl {

namespace {

// Scans 32-bit pixels in place: opaque when every alpha field is full (or there is none),
// uniform when every pixel equals the first.
ImageTraits scan(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  const auto* base = static_cast<const std::uint8_t*>(surface->pixels);
  const std::uint32_t alpha = f->Amask;
  const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(base);
  bool opaque = true;
  bool uniform = true;
  for (int y = 0; y < surface->h && (opaque || uniform); ++y) {
    // In size_t: rows past 2 GB (a pitch times a row number beyond int) are real.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        base + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch));
    for (int x = 0; x < surface->w; ++x) {
      opaque = opaque && (row[x] & alpha) == alpha;
      uniform = uniform && row[x] == first;
      if (!opaque && !uniform) break;
    }
  }
  ImageTraits traits;
  traits.opaque = opaque;
  traits.uniform = uniform;
  SDL_GetRGBA(first, f, &traits.colour.r, &traits.colour.g, &traits.colour.b, &traits.colour.a);
  return traits;
}

}  // namespace

ImageTraits examinePixels(SDL_Surface* surface) {
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return {};
  // Decoded images are usually 32-bit already; others (palettes, 24-bit, colour keys) are
  // read through a copy in one known layout.
  const bool direct = surface->format->BytesPerPixel == 4 && surface->format->palette == nullptr &&
                      !SDL_HasColorKey(surface);
  SDL_Surface* copy =
      direct ? nullptr : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* pixels = direct ? surface : copy;
  if (pixels == nullptr) return {};
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) {
    if (copy != nullptr) SDL_FreeSurface(copy);
    return {};
  }
  const ImageTraits traits = scan(pixels);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  if (copy != nullptr) SDL_FreeSurface(copy);
  return traits;
}

}  // namespace engine::sdl
