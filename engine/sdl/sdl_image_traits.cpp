#include "engine/sdl/sdl_image_traits.h"

#include <cstddef>
#include <cstdint>

#include "engine/sdl/sdl_opaque_core.h"

namespace engine::sdl {

namespace {

// Where in a pixel's four bytes its alpha lies, for an alpha of 8 bits at a byte's place.
int alphaByte(const SDL_PixelFormat* f) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  return f->Ashift / 8;
#else
  return 3 - f->Ashift / 8;
#endif
}

// Scans 32-bit pixels in place: opaque when every alpha field is full (or there is none),
// uniform when every pixel equals the first; with an alpha channel of 8 bits at a byte's
// place, the largest opaque rectangle too.
ImageTraits scan(const SDL_Surface* surface, bool find_core) {
  const SDL_PixelFormat* f = surface->format;
  const auto* base = static_cast<const std::uint8_t*>(surface->pixels);
  const std::uint32_t alpha = f->Amask;
  const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(base);
  const bool byte_alpha = find_core && alpha == 0xffu << f->Ashift && f->Ashift % 8 == 0;
  OpaqueCoreFinder core(byte_alpha ? surface->w : 0);
  bool opaque = true;
  bool uniform = true;
  for (int y = 0; y < surface->h && (opaque || uniform || byte_alpha); ++y) {
    // In size_t: rows past 2 GB (a pitch times a row number beyond int) are real.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        base + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch));
    for (int x = 0; x < surface->w; ++x) {
      opaque = opaque && (row[x] & alpha) == alpha;
      uniform = uniform && row[x] == first;
      if (!opaque && !uniform) break;
    }
    if (byte_alpha) core.addRow(reinterpret_cast<const std::uint8_t*>(row) + alphaByte(f), 4);
  }
  ImageTraits traits;
  traits.opaque = opaque;
  traits.uniform = uniform;
  traits.opaque_core = opaque ? SDL_Rect{0, 0, surface->w, surface->h} : core.core();
  SDL_GetRGBA(first, f, &traits.colour.r, &traits.colour.g, &traits.colour.b, &traits.colour.a);
  return traits;
}

}  // namespace

ImageTraits examinePixels(SDL_Surface* surface, bool find_core) {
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
  const ImageTraits traits = scan(pixels, find_core);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  if (copy != nullptr) SDL_FreeSurface(copy);
  return traits;
}

}  // namespace engine::sdl
