#include "engine/sdl/sdl_blend_fill.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl {

namespace {

// x / 255 rounded down, for each of two 16-bit lanes holding values up to 255 × 255.
std::uint32_t divide255(std::uint32_t lanes) {
  return ((lanes + 0x00010001u + ((lanes >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// The blend of one row, in the pixel's own byte order: each blended byte keeps `keep`/255
// of itself and gains its share of the colour, `add`; an unused fourth byte ends up 0, as
// SDL leaves it.
struct RowBlend {
  std::uint32_t keep;  // 255 − alpha
  bool has_alpha;      // the fourth byte is alpha, blended like the others
  std::uint32_t add;   // the colour's premultiplied share of each byte

  std::uint32_t pixel(std::uint32_t px) const {
    const std::uint32_t rb = divide255((px & 0x00ff00ffu) * keep);
    const std::uint32_t ga =
        divide255(((px >> 8) & 0x00ff00ffu) * keep) & (has_alpha ? 0x00ff00ffu : 0x000000ffu);
    return (rb | ga << 8) + add;
  }

  void row(std::uint32_t* px, int count) const {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each byte widened to sixteen bits for the multiply.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const auto k0 = static_cast<std::uint16_t>(keep);
    const auto k3 = static_cast<std::uint16_t>(has_alpha ? keep : 0);
    const __m128i kept =
        _mm_setr_epi16(static_cast<short>(k0), static_cast<short>(k0), static_cast<short>(k0),
                       static_cast<short>(k3), static_cast<short>(k0), static_cast<short>(k0),
                       static_cast<short>(k0), static_cast<short>(k3));
    const __m128i plus = _mm_set1_epi32(static_cast<int>(add));
    for (; x + 4 <= count; x += 4) {
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
      __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(in, zero), kept);
      __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(in, zero), kept);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
      const __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), plus);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), out);
    }
#endif
    for (; x < count; ++x) px[x] = pixel(px[x]);
  }
};

}  // namespace

bool blendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color colour) {
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const SDL_PixelFormat* f = surface->format;
  const bool red_low = f->Rmask == 0x000000ffu && f->Bmask == 0x00ff0000u;
  const bool red_high = f->Rmask == 0x00ff0000u && f->Bmask == 0x000000ffu;
  if (f->Gmask != 0x0000ff00u || !(red_low || red_high)) return false;
  if (f->Amask != 0 && f->Amask != 0xff000000u) return false;

  SDL_Rect clip;
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (!SDL_IntersectRect(&area, &whole, &clip)) return true;

  const std::uint32_t a = colour.a, keep = 255 - a;
  const bool has_alpha = f->Amask != 0;
  const auto share = [a](std::uint32_t channel) { return channel * a / 255; };
  const std::uint32_t low = red_low ? colour.r : colour.b;
  const std::uint32_t high = red_low ? colour.b : colour.r;
  RowBlend blend;
  blend.keep = keep;
  blend.has_alpha = has_alpha;
  blend.add = share(low) | share(colour.g) << 8 | share(high) << 16 | (has_alpha ? a : 0) << 24;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    blend.row(reinterpret_cast<std::uint32_t*>(base + y * surface->pitch) + clip.x, clip.w);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

}  // namespace engine::sdl
