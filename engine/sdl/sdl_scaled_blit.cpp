#include "engine/sdl/sdl_scaled_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl {

namespace {

// x / 255 rounded down, for x up to 255 × 255.
inline std::uint32_t div255(std::uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// Where a format keeps its channels: each an 8-bit lane at a shift; no alpha lane is
// `has_alpha` false.
struct Lanes {
  int r = 0, g = 0, b = 0, a = 0;
  bool has_alpha = false;
};

bool lanesOf(Uint32 format, Lanes& lanes) {
  // The formats pictures and outputs have here, without asking SDL each draw.
  switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
      lanes = {16, 8, 0, 24, true};
      return true;
    case SDL_PIXELFORMAT_RGB888:
      lanes = {16, 8, 0, 0, false};
      return true;
    case SDL_PIXELFORMAT_ABGR8888:
      lanes = {0, 8, 16, 24, true};
      return true;
    case SDL_PIXELFORMAT_BGR888:
      lanes = {0, 8, 16, 0, false};
      return true;
    default:
      break;
  }
  int bits = 0;
  Uint32 rmask = 0, gmask = 0, bmask = 0, amask = 0;
  if (SDL_BYTESPERPIXEL(format) != 4 ||
      SDL_PixelFormatEnumToMasks(format, &bits, &rmask, &gmask, &bmask, &amask) != SDL_TRUE)
    return false;
  const auto lane = [](Uint32 mask, int& shift) {
    for (shift = 0; shift < 32; shift += 8) {
      if (mask == 0xffu << shift) return true;
    }
    return false;
  };
  if (!lane(rmask, lanes.r) || !lane(gmask, lanes.g) || !lane(bmask, lanes.b)) return false;
  lanes.has_alpha = amask != 0;
  return !lanes.has_alpha || lane(amask, lanes.a);
}

// The first pixel whose centre lies at or after `edge`.
int firstCentreFrom(float edge) {
  return static_cast<int>(std::ceil(edge - 0.5f));
}

// The source index under the centre of destination pixel `at`, for a picture of `count`
// pixels stretched from `start` over `length` output pixels. At the picture's own size it is
// the pixel the centre lies in, counted without dividing: dividing by the length and
// multiplying by the count again can land just below a whole number where the centre
// falls on the edge between two source pixels (a picture of odd width centred on a whole
// pixel), which would show one column twice and skip the next.
int sourceIndex(int at, float start, float length, int count, bool flip) {
  const double u = at + 0.5 - static_cast<double>(start);
  const double position =
      static_cast<double>(length) == count ? u : u / static_cast<double>(length) * count;
  const int index = static_cast<int>(std::clamp(std::floor(position), 0.0, count - 1.0));
  return flip ? count - 1 - index : index;
}

// sourceIndex along one axis from `from` on; at the picture's own size, one more for each
// pixel.
class AxisIndex {
 public:
  AxisIndex(int from, float start, float length, int count, bool flip)
      : from_(from),
        start_(start),
        length_(length),
        count_(count),
        flip_(flip),
        stepped_(static_cast<double>(length) == count) {
    if (stepped_)
      first_ = static_cast<long long>(std::floor(from + 0.5 - static_cast<double>(start)));
  }
  int at(int i) const {
    if (!stepped_) return sourceIndex(i, start_, length_, count_, flip_);
    const auto index = static_cast<int>(std::clamp<long long>(first_ + (i - from_), 0, count_ - 1));
    return flip_ ? count_ - 1 - index : index;
  }

 private:
  int from_;
  float start_, length_;
  int count_;
  bool flip_;
  bool stepped_;
  long long first_ = 0;
};

// Two 16-bit lanes, each x / 255 rounded down (x up to 255 × 255), as div255 does.
inline std::uint32_t div255Lanes(std::uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// One row's pixels from the source pixels in `columns`, for sources and outputs of the same
// lanes (red and blue at 0 and 16, green at 8, alpha at 24). Where SSE2 is there, four pixels
// at a time, with the very values of the pixel by pixel loops.
struct FastRows {
  const int* columns;
  int x0, x1;
  bool source_alpha, output_alpha;
  std::uint32_t alpha_mod;
  bool contiguous;  // the columns are one run of source pixels, left to right
  // The tint of the lanes at 0, 8 and 16 (255 each: none); each channel becomes
  // channel × tint / 255, rounded down.
  std::uint32_t tint[3];
  bool tinted;

  std::uint32_t alphaOf(std::uint32_t p) const {
    const std::uint32_t a = source_alpha ? p >> 24 : 0xffu;
    return alpha_mod != 255 ? a * alpha_mod / 255 : a;
  }
  // The source pixel's colours, tinted.
  std::uint32_t colourOf(std::uint32_t p) const {
    if (!tinted) return p & 0x00ffffffu;
    return div255((p & 0xffu) * tint[0]) | div255(((p >> 8) & 0xffu) * tint[1]) << 8 |
           div255(((p >> 16) & 0xffu) * tint[2]) << 16;
  }
  void copy(const std::uint32_t* from, std::uint32_t* row) const {
    int x = x0;
    if (contiguous && !output_alpha && !tinted) {
      from += columns[0] - x0;
#if defined(__SSE2__)
      const __m128i colours = _mm_set1_epi32(0x00ffffff);
      for (; x + 4 <= x1; x += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(row + x),
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), colours));
#endif
      for (; x < x1; ++x) row[x] = from[x] & 0x00ffffffu;
      return;
    }
    for (; x < x1; ++x) {
      const std::uint32_t p = from[columns[x - x0]];
      row[x] = colourOf(p) | (output_alpha ? alphaOf(p) << 24 : 0);
    }
  }
  // From pixel `x` to the row's end, `mix(colour, alpha, output pixel)` for each source pixel
  // whose alpha is not 0; the others leave the output as it was.
  template <class Mix>
  void eachShown(int x, const std::uint32_t* from, std::uint32_t* row, Mix mix) const {
    for (; x < x1; ++x) {
      const std::uint32_t p = from[columns[x - x0]];
      const std::uint32_t a = alphaOf(p);
      if (a != 0) mix(colourOf(p), a, row[x]);
    }
  }
  void blend(const std::uint32_t* from, std::uint32_t* row) const {
    int x = x0;
#if defined(__SSE2__)
    x = blendFours(from, row);
#endif
    const std::uint32_t alpha_mask = output_alpha ? 0xff000000u : 0;
    eachShown(x, from, row, [&](std::uint32_t p, std::uint32_t a, std::uint32_t& d) {
      if (a == 255) {
        d = p | alpha_mask;
        return;
      }
      const std::uint32_t keep = 255 - a;
      const std::uint32_t rb = div255Lanes((p & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * keep);
      const std::uint32_t g = div255(((p >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * keep);
      const std::uint32_t alpha = output_alpha ? (a + div255((d >> 24) * keep)) << 24 : 0;
      d = rb | g << 8 | alpha;
    });
  }
  // Adds the source's colours, times its alpha over 255, to the output's, each channel at
  // most 255; the output keeps its alpha (an output without one has its top byte cleared).
  void add(const std::uint32_t* from, std::uint32_t* row) const {
    int x = x0;
#if defined(__SSE2__)
    x = addFours(from, row);
#endif
    const std::uint32_t alpha_mask = output_alpha ? 0xff000000u : 0;
    eachShown(x, from, row, [&](std::uint32_t p, std::uint32_t a, std::uint32_t& d) {
      std::uint32_t sum = d & alpha_mask;
      for (int shift = 0; shift < 24; shift += 8)
        sum |= std::min(((d >> shift) & 0xffu) + div255(((p >> shift) & 0xffu) * a), 255u) << shift;
      d = sum;
    });
  }

#if defined(__SSE2__)
  // x / 255 rounded down in each 16-bit lane, x up to 255 × 255.
  static __m128i div255Wide(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
  }
  // Four source pixels from `x` on, as the columns take them.
  __m128i fourAt(const std::uint32_t* from, int x) const {
    const int* c = columns + (x - x0);
    return contiguous ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + c[0]))
                      : _mm_set_epi32(static_cast<int>(from[c[3]]), static_cast<int>(from[c[2]]),
                                      static_cast<int>(from[c[1]]), static_cast<int>(from[c[0]]));
  }
  // Two pixels' tints in 16-bit lanes, the alpha lane's 255 leaving it as it is.
  __m128i tintLanes() const {
    return _mm_set_epi16(255, static_cast<short>(tint[2]), static_cast<short>(tint[1]),
                         static_cast<short>(tint[0]), 255, static_cast<short>(tint[2]),
                         static_cast<short>(tint[1]), static_cast<short>(tint[0]));
  }
  // Adds whole groups of four pixels as add does and returns the first pixel left to it.
  int addFours(const std::uint32_t* from, std::uint32_t* row) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i modulate = _mm_set1_epi32(static_cast<int>(alpha_mod));
    const __m128i colours = _mm_set1_epi32(0x00ffffff);
    const __m128i alpha_out = output_alpha ? _mm_set1_epi32(static_cast<int>(0xff000000u)) : zero;
    const __m128i tints = tintLanes();
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      const __m128i s = fourAt(from, x);
      __m128i a = source_alpha ? _mm_srli_epi32(s, 24) : opaque;
      if (alpha_mod != 255) a = div255Wide(_mm_mullo_epi16(a, modulate));
      const __m128i clear = _mm_cmpeq_epi32(a, zero);
      if (_mm_movemask_epi8(clear) == 0xffff) continue;
      __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
      if (tinted) {
        lo = div255Wide(_mm_mullo_epi16(lo, tints));
        hi = div255Wide(_mm_mullo_epi16(hi, tints));
      }
      const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
      lo = div255Wide(_mm_mullo_epi16(lo, _mm_unpacklo_epi32(a2, a2)));
      hi = div255Wide(_mm_mullo_epi16(hi, _mm_unpackhi_epi32(a2, a2)));
      const __m128i light = _mm_and_si128(_mm_packus_epi16(lo, hi), colours);
      auto* out = reinterpret_cast<__m128i*>(row + x);
      const __m128i d = _mm_loadu_si128(out);
      const __m128i sum = _mm_or_si128(_mm_adds_epu8(_mm_and_si128(d, colours), light),
                                       _mm_and_si128(d, alpha_out));
      // A pixel of alpha 0 keeps what was under it, its top byte too.
      _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(clear, sum), _mm_and_si128(clear, d)));
    }
    return x;
  }
  // Blends whole groups of four pixels and returns the first pixel left to the loop above.
  // Every lane takes source × a + output × (255 − a), divided by 255; the alpha lane takes
  // 255 × a + output alpha × (255 − a), which is a + output alpha × (255 − a) / 255. A pixel
  // of alpha 0 keeps what was under it, as the loop above leaves it.
  int blendFours(const std::uint32_t* from, std::uint32_t* row) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i modulate = _mm_set1_epi32(static_cast<int>(alpha_mod));
    const __m128i colours = _mm_set1_epi32(0x00ffffff);
    const __m128i alpha_out = output_alpha ? top : zero;
    const __m128i tints = tintLanes();
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      __m128i s = fourAt(from, x);
      __m128i a = source_alpha ? _mm_srli_epi32(s, 24) : opaque;
      if (alpha_mod != 255) a = div255Wide(_mm_mullo_epi16(a, modulate));
      const __m128i clear = _mm_cmpeq_epi32(a, zero);
      if (_mm_movemask_epi8(clear) == 0xffff) continue;
      if (tinted)
        s = _mm_packus_epi16(div255Wide(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tints)),
                             div255Wide(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tints)));
      auto* out = reinterpret_cast<__m128i*>(row + x);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xffff) {
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(s, colours), alpha_out));
        continue;
      }
      const __m128i d = _mm_loadu_si128(out);
      s = _mm_or_si128(s, top);
      const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
      const __m128i a_lo = _mm_unpacklo_epi32(a2, a2), a_hi = _mm_unpackhi_epi32(a2, a2);
      const __m128i k255 = _mm_set1_epi16(255);
      const __m128i lo = div255Wide(
          _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), a_lo),
                        _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, a_lo))));
      const __m128i hi = div255Wide(
          _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), a_hi),
                        _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, a_hi))));
      __m128i mixed = _mm_packus_epi16(lo, hi);
      // Without an alpha lane the top byte is cleared where the pixel was drawn.
      if (!output_alpha)
        mixed = _mm_or_si128(_mm_and_si128(mixed, colours),
                             _mm_and_si128(_mm_and_si128(d, top), clear));
      _mm_storeu_si128(out, mixed);
    }
    return x;
  }
#endif
};

// Asks for the memory lines of a small draw's rows at once, source and output, before any
// is read: a damaged piece of a few short rows in a picture of megabytes, drawn again a
// frame later, finds none of them in the cache, and its rows are pages apart, where the
// processor does not fetch ahead on its own. Fetched together, their waits overlap.
void prefetchBytes(const std::uint8_t* from, std::size_t length) {
  constexpr std::uintptr_t kLine = 64;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(from) + length - 1;
  for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(from) & ~(kLine - 1); at <= last;
       at += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The first `at` in [from, to) where `holds(at)` is true, for a test that once true stays
// true; `to` when it never is.
template <class Test>
int firstHolding(int from, int to, Test holds) {
  while (from < to) {
    const int middle = from + (to - from) / 2;
    if (holds(middle)) {
      to = middle;
    } else {
      from = middle + 1;
    }
  }
  return from;
}

// The output pixels [first, last) along one axis that take their source index from
// [part_from, part_to): the drawn pixels' indices only grow (or, mirrored, only shrink).
void spanOfPart(int& first, int& last, float start, float length, int count, int part_from,
                int part_to, bool flip) {
  const auto index = [&](int at) { return sourceIndex(at, start, length, count, flip); };
  const int from = first, to = last;
  if (!flip) {
    first = firstHolding(from, to, [&](int at) { return index(at) >= part_from; });
    last = firstHolding(first, to, [&](int at) { return index(at) >= part_to; });
  } else {
    first = firstHolding(from, to, [&](int at) { return index(at) < part_to; });
    last = firstHolding(first, to, [&](int at) { return index(at) < part_from; });
  }
}

}  // namespace

SDL_Rect outputOfSourcePart(const SDL_Rect& clip, const SDL_FRect& dst, int source_w, int source_h,
                            const SDL_Rect& part, bool flip_h, bool flip_v) {
  const float right = dst.x + dst.w, bottom = dst.y + dst.h;
  if (!(dst.w > 0) || !(dst.h > 0) || source_w <= 0 || source_h <= 0 || part.w <= 0 ||
      part.h <= 0 || !(std::abs(right) < 1e8f) || !(std::abs(bottom) < 1e8f))
    return {0, 0, 0, 0};
  int x0 = std::max(firstCentreFrom(dst.x), clip.x);
  int x1 = std::min(firstCentreFrom(right), clip.x + clip.w);
  int y0 = std::max(firstCentreFrom(dst.y), clip.y);
  int y1 = std::min(firstCentreFrom(bottom), clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  // Every drawn pixel takes a source pixel of the picture: the whole width or height of it
  // is every drawn pixel along that axis.
  if (part.x > 0 || part.x + part.w < source_w)
    spanOfPart(x0, x1, dst.x, dst.w, source_w, part.x, part.x + part.w, flip_h);
  if (part.y > 0 || part.y + part.h < source_h)
    spanOfPart(y0, y1, dst.y, dst.h, source_h, part.y, part.y + part.h, flip_v);
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool alphaLaneOf(Uint32 format, int& shift) {
  Lanes lanes;
  if (!lanesOf(format, lanes)) return false;
  shift = lanes.has_alpha ? lanes.a : -1;
  return true;
}

bool blitsInto(Uint32 format) {
  Lanes lanes;
  return lanesOf(format, lanes);
}

bool scaledBlit(SDL_Surface* target, const SDL_Rect& clip, const SDL_FRect& dst,
                const BlitSource& source, const BlitStyle& style, std::vector<int>& columns) {
  Lanes out, in;
  if (target == nullptr || !lanesOf(target->format->format, out) || !lanesOf(source.format, in) ||
      source.pixels == nullptr)
    return false;
  if (!(dst.w > 0) || !(dst.h > 0) || source.w <= 0 || source.h <= 0) return true;
  const SDL_Rect whole{0, 0, target->w, target->h};
  SDL_Rect bounds;
  if (!SDL_IntersectRect(&clip, &whole, &bounds)) return true;
  // The pixels whose centres lie inside dst, within the clip.
  const float right = dst.x + dst.w, bottom = dst.y + dst.h;
  if (!(std::abs(right) < 1e8f) || !(std::abs(bottom) < 1e8f)) return true;
  const int x0 = std::max(firstCentreFrom(dst.x), bounds.x);
  const int x1 = std::min(firstCentreFrom(right), bounds.x + bounds.w);
  const int y0 = std::max(firstCentreFrom(dst.y), bounds.y);
  const int y1 = std::min(firstCentreFrom(bottom), bounds.y + bounds.h);
  if (x0 >= x1 || y0 >= y1) return true;

  columns.resize(static_cast<std::size_t>(x1 - x0));
  const AxisIndex column_of(x0, dst.x, dst.w, source.w, style.flip_h);
  const AxisIndex row_of(y0, dst.y, dst.h, source.h, style.flip_v);
  for (int x = x0; x < x1; ++x) columns[static_cast<std::size_t>(x - x0)] = column_of.at(x);

  const std::uint32_t mr = style.modulate.r, mg = style.modulate.g, mb = style.modulate.b;
  const std::uint32_t ma = style.modulate.a;
  const bool tinted = mr != 255 || mg != 255 || mb != 255;
  const std::uint32_t alpha_mask = out.has_alpha ? 0xffu << out.a : 0;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  const auto* src_base = static_cast<const std::uint8_t*>(source.pixels);
  auto* dst_base = static_cast<std::uint8_t*>(target->pixels);
  {
    const int first = std::min(columns.front(), columns.back());
    const auto source_bytes =
        static_cast<std::size_t>(std::max(columns.front(), columns.back()) - first + 1) * 4;
    const auto output_bytes = static_cast<std::size_t>(x1 - x0) * 4;
    constexpr std::size_t kMostBytes = 32 * 1024;  // long rows: the processor fetches ahead
    if ((source_bytes + output_bytes) * static_cast<std::size_t>(y1 - y0) <= kMostBytes) {
      for (int y = y0; y < y1; ++y) {
        const int sy = row_of.at(y);
        prefetchBytes(src_base + static_cast<std::ptrdiff_t>(sy) * source.pitch + first * 4,
                      source_bytes);
        prefetchBytes(dst_base + static_cast<std::ptrdiff_t>(y) * target->pitch + x0 * 4,
                      output_bytes);
      }
    }
  }
  // With the colours where the output keeps them (red and blue in the low and high lanes,
  // alpha on top): whole pixels are copied, blended or added several lanes at once, the same
  // values as the channel by channel loop below.
  const bool same_lanes = in.r == out.r && in.g == 8 && out.g == 8 && in.b == out.b &&
                          (in.r == 0 || in.r == 16) && (!in.has_alpha || in.a == 24) &&
                          (!out.has_alpha || out.a == 24);
  if (same_lanes && (style.mode == SDL_BLENDMODE_NONE || style.mode == SDL_BLENDMODE_BLEND ||
                     style.mode == SDL_BLENDMODE_ADD)) {
    bool contiguous = true;
    for (std::size_t i = 1; i < columns.size() && contiguous; ++i)
      contiguous = columns[i] == columns[0] + static_cast<int>(i);
    FastRows rows{columns.data(), x0, x1, in.has_alpha, out.has_alpha, ma, contiguous, {}, tinted};
    // The tint in the source's lane order: red low, or blue.
    rows.tint[0] = in.r == 0 ? mr : mb;
    rows.tint[1] = mg;
    rows.tint[2] = in.r == 0 ? mb : mr;
    int last_sy = -1;
    const std::uint32_t* last_row = nullptr;
    for (int y = y0; y < y1; ++y) {
      const int sy = row_of.at(y);
      const auto* src_row = reinterpret_cast<const std::uint32_t*>(src_base + sy * source.pitch);
      auto* row = reinterpret_cast<std::uint32_t*>(dst_base + y * target->pitch);
      if (style.mode == SDL_BLENDMODE_NONE) {
        if (sy == last_sy) {
          // A copy of the row above takes the same source row: the same pixels.
          std::memcpy(row + x0, last_row + x0, static_cast<std::size_t>(x1 - x0) * 4);
        } else {
          rows.copy(src_row, row);
        }
        last_sy = sy;
        last_row = row;
      } else if (style.mode == SDL_BLENDMODE_ADD) {
        rows.add(src_row, row);
      } else {
        rows.blend(src_row, row);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
  }
  for (int y = y0; y < y1; ++y) {
    const int sy = row_of.at(y);
    const auto* src_row = reinterpret_cast<const std::uint32_t*>(src_base + sy * source.pitch);
    auto* row = reinterpret_cast<std::uint32_t*>(dst_base + y * target->pitch);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = src_row[columns[static_cast<std::size_t>(x - x0)]];
      std::uint32_t r = (p >> in.r) & 0xffu, g = (p >> in.g) & 0xffu, b = (p >> in.b) & 0xffu;
      std::uint32_t a = in.has_alpha ? (p >> in.a) & 0xffu : 0xffu;
      if (tinted) {
        r = r * mr / 255;
        g = g * mg / 255;
        b = b * mb / 255;
      }
      if (ma != 255) a = a * ma / 255;
      std::uint32_t& d = row[x];
      switch (style.mode) {
        case SDL_BLENDMODE_NONE:
          d = r << out.r | g << out.g | b << out.b | (out.has_alpha ? a << out.a : 0);
          break;
        case SDL_BLENDMODE_ADD: {
          if (a == 0) break;
          const std::uint32_t dr = (d >> out.r) & 0xffu, dg = (d >> out.g) & 0xffu,
                              db = (d >> out.b) & 0xffu;
          r = std::min(dr + div255(r * a), 255u);
          g = std::min(dg + div255(g * a), 255u);
          b = std::min(db + div255(b * a), 255u);
          d = r << out.r | g << out.g | b << out.b | (d & alpha_mask);
          break;
        }
        default: {
          if (a == 0) break;
          if (a == 255) {
            d = r << out.r | g << out.g | b << out.b | alpha_mask;
            break;
          }
          const std::uint32_t keep = 255 - a;
          const std::uint32_t dr = (d >> out.r) & 0xffu, dg = (d >> out.g) & 0xffu,
                              db = (d >> out.b) & 0xffu;
          r = div255(r * a + dr * keep);
          g = div255(g * a + dg * keep);
          b = div255(b * a + db * keep);
          std::uint32_t alpha = 0;
          if (out.has_alpha) alpha = (a + div255(((d >> out.a) & 0xffu) * keep)) << out.a;
          d = r << out.r | g << out.g | b << out.b | alpha;
          break;
        }
      }
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return true;
}

}  // namespace engine::sdl
