/*
 * Opens a mapped font file, lays a line of UTF-8 text out with stb_truetype and draws it to an SDL
 * surface. Opening checks the table directory before the rasteriser parses it, then keeps the em
 * size and vertical metrics for later scaling. Both measuring and rendering go through layout(),
 * so a measured size equals the size of the surface drawn for the same text and points. Glyph
 * positions stay fractional until each glyph is rasterised.
 */
#include "engine/sdl/font_face.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/sdl/font_kerning.h"
#include "engine/sdl/mapped_file.h"

namespace engine::sdl {

namespace {

// Far above any real face (a large CJK face is about 20 MB); a larger file is not read.
constexpr std::size_t kMaxFontBytes = 64 * 1024 * 1024;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The table directory at `start` lies inside the data and so does every table it lists:
// the rasteriser trusts those offsets.
bool tablesInside(const std::uint8_t* bytes, std::size_t size, std::size_t start) {
  // Subtracting after the first test keeps the unsigned arithmetic from wrapping. The directory
  // header takes 12 bytes and each record 16.
  if (start > size || size - start < 12) return false;
  const std::size_t count = std::size_t{bytes[start + 4]} << 8 | bytes[start + 5];
  // Dividing the room left gives the records that fit: 100 bytes from start 0 leave 88, room for
  // 5, so a count of 6 is refused.
  if (count == 0 || (size - start - 12) / 16 < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = bytes + start + 12 + 16 * i;
    const std::uint64_t offset = bigEndian32(record + 8);
    const std::uint64_t length = bigEndian32(record + 12);
    // Table offsets count from the beginning of the data, not from `start`. The sum is 64-bit, so
    // two 32-bit values cannot wrap past the test.
    if (offset + length > size) return false;
  }
  return true;
}

}  // namespace

// The font info points into the mapped bytes, so both live and die together here.
struct FontFace::Data {
  MappedFile bytes;  // mapped: a face is megabytes, most of it glyphs never set
  stbtt_fontinfo info{};
  std::unique_ptr<FontKerning> kerning;
  // Read once, as the file was opened: should it be cut short on disk, what the face reads
  // afterwards is zeros, and a scale from a zero em would be infinite.
  int units_per_em = 0;
  int ascent = 0;
  int descent = 0;
};

struct FontFace::Layout {
  struct Glyph {
    int index;
    float x;  // pen position from the text's origin, in pixels
  };
  float scale = 0;
  int width = 0;
  int height = 0;
  int baseline = 0;
  int origin = 0;  // pixels left of the first pen position, for ink that reaches out
  std::vector<Glyph> glyphs;
};

// Malformed input never stops decoding: a bad byte becomes U+FFFD and decoding resumes at the next
// byte, so a cut-off E2 82 at the end gives two of them. A good sequence E2 82 AC builds 2, then
// 130, then 8364, which is U+20AC.
std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80                   ? 0
                      : lead >= 0xC2 && lead < 0xE0 ? 1
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                                                    : -1;
    char32_t cp = extra == 0   ? lead
                  : extra == 1 ? lead & 0x1F
                  : extra == 2 ? lead & 0x0F
                               : lead & 0x07;
    // The last continuation byte must lie inside the text before the loop reads it.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<FontFace> FontFace::open(const std::string& file, std::string& problem) {
  auto data = std::make_unique<Data>();
  if (!data->bytes.load(file, kMaxFontBytes, problem)) return nullptr;
  // Index 0 picks the first face of a collection. Data under 12 bytes is too short for a header
  // and is turned away unread.
  const int start =
      data->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data->bytes.data(), 0) : -1;
  if (start < 0 ||
      !tablesInside(data->bytes.data(), data->bytes.size(), static_cast<std::size_t>(start)) ||
      stbtt_InitFont(&data->info, data->bytes.data(), start) == 0) {
    problem = "not a TrueType or OpenType face";
    return nullptr;
  }
  // The em's size in font units, at offset 18 of the head table.
  const auto head = static_cast<std::size_t>(data->info.head);
  // Big-endian bytes 08 00 give an em of 2048 units.
  if (head + 20 <= data->bytes.size())
    data->units_per_em = data->bytes.data()[head + 18] << 8 | data->bytes.data()[head + 19];
  if (data->units_per_em == 0) {
    problem = "not a TrueType or OpenType face: its em has no size";
    return nullptr;
  }
  data->kerning = std::make_unique<FontKerning>(data->bytes.data(), data->bytes.size(),
                                                static_cast<std::size_t>(start));
  int line_gap = 0;
  stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &line_gap);
  return std::unique_ptr<FontFace>(new FontFace(std::move(data)));
}

FontFace::FontFace(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here because deleting the held Data needs its complete type.
FontFace::~FontFace() = default;

FontFace::Layout FontFace::layout(std::string_view text, int points) const {
  Layout out;
  const stbtt_fontinfo& info = data_->info;
  // Sizes below 1 point count as 1. An em of 2048 units at 16 points gives 1/128 pixel per unit.
  out.scale = static_cast<float>(std::max(points, 1)) / static_cast<float>(data_->units_per_em);
  out.baseline = static_cast<int>(std::ceil(static_cast<float>(data_->ascent) * out.scale));
  // Descent is negative below the baseline, hence the sign change. At 1/128, ascent 1900 and
  // descent -500 round up to 15 and 4, a height of 19.
  out.height =
      out.baseline + static_cast<int>(std::ceil(static_cast<float>(-data_->descent) * out.scale));
  // The pen advances in font units, kerning included, and is scaled once per glyph: no
  // rounding adds up along the text.
  long pen = 0;
  // No glyph precedes the first, so it gets no kerning.
  int previous = -1;
  int ink_left = 0, ink_right = 0;
  for (char32_t cp : decodeUtf8(text)) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (previous >= 0) pen += data_->kerning->adjust(previous, glyph);
    const float x = static_cast<float>(pen) * out.scale;
    // The whole pixels place the bitmap and the fraction goes to the rasteriser: 10.25 splits into
    // 10 and 0.25. Flooring keeps the fraction non-negative left of the origin too. render() must
    // split the same way for its boxes to match these.
    const float whole = std::floor(x);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, out.scale, out.scale, x - whole, 0, &x0, &y0, &x1,
                                    &y1);
    // Blank glyphs such as a space have an empty box; they move the pen but add no ink.
    if (x1 > x0) {
      ink_left = std::min(ink_left, static_cast<int>(whole) + x0);
      ink_right = std::max(ink_right, static_cast<int>(whole) + x1);
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    pen += advance;
    out.glyphs.push_back({glyph, x});
    previous = glyph;
  }
  const int end = static_cast<int>(std::ceil(static_cast<float>(pen) * out.scale));
  // Ink from -2 to 50 with the pen ending at 48 gives origin 2 and width 52, so overhang on either
  // side is not clipped.
  out.origin = -ink_left;
  out.width = std::max(end, ink_right) - ink_left;
  return out;
}

Size FontFace::measure(std::string_view text, int points) const {
  const Layout laid = layout(text, points);
  return {static_cast<float>(laid.width), static_cast<float>(laid.height)};
}

// Returns null when the text has no width, as when empty, or when SDL cannot create the surface;
// otherwise the caller owns the result.
SDL_Surface* FontFace::render(std::string_view text, int points) const {
  const Layout laid = layout(text, points);
  if (laid.width <= 0 || laid.height <= 0) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, laid.width, laid.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(laid.width) * laid.height, 0);
  std::vector<unsigned char> glyph_pixels;
  for (const Layout::Glyph& glyph : laid.glyphs) {
    const float whole = std::floor(glyph.x);
    const float shift = glyph.x - whole;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&data_->info, glyph.index, laid.scale, laid.scale, shift, 0,
                                    &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) continue;
    glyph_pixels.assign(static_cast<std::size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmapSubpixel(&data_->info, glyph_pixels.data(), w, h, w, laid.scale,
                                  laid.scale, shift, 0, glyph.index);
    const int left = laid.origin + static_cast<int>(whole) + x0;
    // The box's top is relative to the baseline with y pointing down: baseline 15 and y0 -12 start
    // at row 3.
    const int top = laid.baseline + y0;
    // Both loops clip the glyph to the surface, starting inside the bitmap when it begins above or
    // left of it.
    for (int y = std::max(0, -top); y < h && top + y < laid.height; ++y) {
      for (int x = std::max(0, -left); x < w && left + x < laid.width; ++x) {
        // Where strokes of two glyphs meet, their coverage adds up as layered ink does.
        std::uint8_t& out = alpha[static_cast<std::size_t>(top + y) * laid.width + left + x];
        const int in = glyph_pixels[static_cast<std::size_t>(y) * w + x];
        // Two coverages of 128 give 128 + 128 - 64 = 192; the result cannot pass 255.
        out = static_cast<std::uint8_t>(out + in - out * in / 255);
      }
    }
  }
  SDL_LockSurface(surface);
  for (int y = 0; y < laid.height; ++y) {
    // Rows are stepped by the surface's pitch in bytes, which may exceed the width in pixels times
    // four.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < laid.width; ++x)
      row[x] = std::uint32_t{alpha[static_cast<std::size_t>(y) * laid.width + x]} << 24 | 0xFFFFFFu;
  }
  SDL_UnlockSurface(surface);
  return surface;
}

bool FontFace::cutShort() const {
  return data_->bytes.cutShort();
}

bool FontFace::hasGlyph(char32_t codepoint) const {
  // Glyph 0 is the font's missing-character glyph.
  return stbtt_FindGlyphIndex(&data_->info, static_cast<int>(codepoint)) != 0;
}

// The result is in unscaled font units, from the same lookup layout() adds to its pen.
int FontFace::kerning(char32_t left, char32_t right) const {
  return data_->kerning->adjust(stbtt_FindGlyphIndex(&data_->info, static_cast<int>(left)),
                                stbtt_FindGlyphIndex(&data_->info, static_cast<int>(right)));
}

}  // namespace engine::sdl
