// PNG textures read row by row on the software renderer: the pixels drawn are those of the
// whole decode for every kind of PNG (and the files left to SDL_image or damaged are drawn
// as before), the decoded pixels are never held beside their texture, and a picture of one
// colour never takes more than a row.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/inflate.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_png_rows.h"
#include "engine/texture_cache.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// ---- PNG files of every colour type, written with stored (uncompressed) deflate blocks.

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Most significant byte first, the order PNG and the zlib checksum use: 90 goes out as 00 00 00
  // 5A. `shift` has to be signed, since the loop ends when it reaches -8.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one chunk. The length counts the data alone, while the CRC covers the four type letters
// and the data, which is why both are first joined in `body`.
void chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(png, engine::crc32(body));
}

// The samples and header fields of a picture before encoding. Nothing ties `rows` to `width`,
// `colour` and `depth`, so whoever changes one of these has to refill `rows` to match.
struct RawPng {
  int width = 0, height = 0;
  int colour = 6;  // PNG colour type
  int depth = 8;
  std::vector<std::uint8_t> rows;     // unfiltered, without the filter bytes
  std::vector<std::uint8_t> palette;  // RGB triples
  std::vector<std::uint8_t> trns;
};

// Lays the chunks out in the order PNG requires: the palette comes before tRNS, and both before
// the pixel data. Empty ones are left out.
std::vector<std::uint8_t> encode(const RawPng& raw) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(raw.width));
  put32(ihdr, static_cast<std::uint32_t>(raw.height));
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(raw.depth),
                           static_cast<std::uint8_t>(raw.colour), 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  if (!raw.palette.empty()) chunk(png, "PLTE", raw.palette);
  if (!raw.trns.empty()) chunk(png, "tRNS", raw.trns);
  // The row length is taken from the data, so packed and 16-bit rows need no special case: at 90
  // pixels wide, a 4-bit row is 45 bytes and a 16-bit RGBA row 720. The height must not be zero,
  // and `rows` must divide evenly by it.
  const std::size_t row_bytes = raw.rows.size() / static_cast<std::size_t>(raw.height);
  std::vector<std::uint8_t> filtered;
  for (int y = 0; y < raw.height; ++y) {
    // Filter type 0 means the row's bytes follow unchanged.
    filtered.push_back(0);
    filtered.insert(filtered.end(), raw.rows.begin() + static_cast<long>(y * row_bytes),
                    raw.rows.begin() + static_cast<long>((y + 1) * row_bytes));
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  // Adler-32 of the uncompressed stream, filter bytes included. Taking the remainder at each step
  // keeps both sums within 16 bits, so they can be packed into one 32-bit number at the end.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : filtered) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length field has 16 bits, so longer data is split. The 800 × 600 RGBA picture
  // gives 600 × 3201 = 1920600 bytes: 29 full blocks and a last one of 20085. The `at == 0` test
  // lets empty data still produce one final block, which a deflate stream needs.
  for (std::size_t at = 0; at < filtered.size() || at == 0; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, filtered.size() - at);
    const bool last = at + n >= filtered.size();
    // The block header is a flag byte, 1 on the last block, then the length and its complement,
    // low byte first. For 20085 (0x4E75) that is 01 75 4E 8A B1.
    z.insert(z.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(n),
                       static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(~n),
                       static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), filtered.begin() + static_cast<long>(at),
             filtered.begin() + static_cast<long>(at + n));
    if (last) break;
  }
  // The checksum is stored high byte first, unlike the block lengths above.
  put32(z, b << 16 | a);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

// A w × h image of `channels` bytes a pixel, each byte from `value(x, y, channel)`.
RawPng image(int w, int h, int colour, int channels,
             const std::function<std::uint8_t(int, int, int)>& value) {
  // Depth stays at 8 here. A caller wanting another depth sets it afterwards, and for 16 bits asks
  // for twice as many `channels`, as these count bytes and not samples.
  RawPng raw;
  raw.width = w;
  raw.height = h;
  raw.colour = colour;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) raw.rows.push_back(value(x, y, c));
  return raw;
}

// Wraps at 256, so neighbouring pixels differ strongly and alpha varies as well: at (1, 0) channel
// 3 is 37 + 240 = 277, which becomes 21.
std::uint8_t wave(int x, int y, int c) {
  return static_cast<std::uint8_t>((x * 37 + y * 11 + c * 80) % 256);
}

// Eight colours, entry i at the pixels where (x + y) / 4 % 8 is i.
RawPng paletted(int w, int h, std::vector<std::uint8_t> trns) {
  // Each pixel is one byte holding a palette index. `trns` gives alpha by index and may be shorter
  // than the palette, in which case the remaining entries are opaque.
  RawPng raw = image(w, h, 3, 1,
                     [](int x, int y, int) { return static_cast<std::uint8_t>((x + y) / 4 % 8); });
  for (int i = 0; i < 8; ++i)
    raw.palette.insert(raw.palette.end(),
                       {static_cast<std::uint8_t>(30 * i), static_cast<std::uint8_t>(250 - 20 * i),
                        static_cast<std::uint8_t>(90 + 17 * i)});
  raw.trns = std::move(trns);
  return raw;
}

struct Kind {
  const char* what;
  std::vector<std::uint8_t> png;
};

// One file for each path a decoder may take: with and without alpha, keyed, paletted, packed,
// 16-bit and of a single colour. The text of each kind also serves as its texture's name and its
// failure message, so it should stay unique.
std::vector<Kind> kinds() {
  constexpr int w = 90, h = 70;
  std::vector<Kind> out;
  out.push_back({"RGBA, alpha varying", encode(image(w, h, 6, 4, wave))});
  out.push_back({"RGBA, every alpha full", encode(image(w, h, 6, 4, [](int x, int y, int c) {
                   return c == 3 ? 255 : wave(x, y, c);
                 }))});
  out.push_back({"RGB", encode(image(w, h, 2, 3, wave))});
  RawPng keyed_rgb = image(w, h, 2, 3, [](int x, int y, int c) {
    return (x / 10 + y / 10) % 3 == 0 ? std::uint8_t{40} : wave(x, y, c);
  });
  // For RGB the transparent colour is three 16-bit samples, here (40, 40, 40). Only the 10-pixel
  // squares chosen above can have it, because the channels of `wave` always differ from one
  // another.
  keyed_rgb.trns = {0, 40, 0, 40, 0, 40};
  out.push_back({"RGB with a transparent colour", encode(keyed_rgb)});
  out.push_back({"palette", encode(paletted(w, h, {}))});
  out.push_back({"palette, one entry transparent", encode(paletted(w, h, {255, 255, 0}))});
  out.push_back({"palette, translucent entries", encode(paletted(w, h, {255, 128, 0, 60}))});
  out.push_back({"palette, tRNS all opaque", encode(paletted(w, h, {255, 255}))});
  out.push_back({"palette, its transparent entry unused",
                 encode(paletted(w, h, {255, 255, 255, 255, 255, 255, 255, 255, 255, 0}))});
  // Starts from the 8-bit picture for its palette, then replaces the rows with two indices a byte,
  // the left pixel in the high half. Indices stay below 8, so each one has a palette entry.
  RawPng low_palette = paletted(w, h, {255, 0});
  low_palette.depth = 4;
  low_palette.rows.clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < (w + 1) / 2; ++x)
      low_palette.rows.push_back(static_cast<std::uint8_t>(((x + y) % 8) << 4 | ((x + 3) % 8)));
  out.push_back({"4-bit palette, one entry transparent", encode(low_palette)});
  out.push_back({"grey", encode(image(w, h, 0, 1, wave))});
  // The width is rounded up to an even number so that whole bytes fill a row. Each `wave` byte
  // then holds two grey samples: 37 (0x25) gives 2 and 5.
  RawPng grey4 = image((w + 1) / 2 * 2, h, 0, 1, wave);
  grey4.depth = 4;
  grey4.rows.clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < (w + 1) / 2; ++x) grey4.rows.push_back(wave(x, y, 0));
  out.push_back({"4-bit grey", encode(grey4)});
  out.push_back({"grey and alpha", encode(image(w, h, 4, 2, wave))});
  RawPng deep = image(w, h, 6, 8, wave);
  deep.depth = 16;
  out.push_back({"16-bit RGBA", encode(deep)});
  out.push_back({"one translucent colour", encode(image(w, h, 6, 4, [](int, int, int c) {
                   return static_cast<std::uint8_t>(c == 3 ? 100 : 20 + c);
                 }))});
  RawPng one_entry = image(w, h, 3, 1, [](int, int, int) { return std::uint8_t{0}; });
  one_entry.palette = {200, 10, 70};
  out.push_back({"one opaque colour, paletted", encode(one_entry)});
  // Only the very last pixel breaks the single colour, so a reader that settles on one colour
  // before the final row is finished draws this picture wrongly.
  out.push_back({"one colour but the last pixel", encode(image(w, h, 6, 4, [](int x, int y, int c) {
                   return x == w - 1 && y == h - 1 ? std::uint8_t{255} : std::uint8_t(c * 50);
                 }))});
  // Left to SDL_image, whose whole decode keys it by another colour than the file names.
  RawPng keyed_grey = image(w, h, 0, 1, wave);
  keyed_grey.trns = {0, 37};
  out.push_back({"grey with a transparent grey", encode(keyed_grey)});
  return out;
}

// ---- SDL's allocations, counted while a HeapPeak lives.

struct Counted {
  // Guards the block table, the totals and `on`. The function pointers are read without it: they
  // are filled in before the counting functions are installed and not changed afterwards.
  std::mutex mutex;
  std::unordered_map<void*, std::size_t> blocks;
  std::size_t in_use = 0, peak = 0;
  bool on = false;
  SDL_malloc_func malloc_fn = nullptr;
  SDL_calloc_func calloc_fn = nullptr;
  SDL_realloc_func realloc_fn = nullptr;
  SDL_free_func free_fn = nullptr;
};
Counted& counted() {
  static Counted c;
  return c;
}
void note(void* block, std::size_t size) {
  Counted& c = counted();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A failed allocation holds nothing, and blocks made outside a HeapPeak's life are not to be
  // counted.
  if (block == nullptr || !c.on) return;
  c.blocks[block] = size;
  c.in_use += size;
  c.peak = std::max(c.peak, c.in_use);
}
void forget(void* block) {
  Counted& c = counted();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto found = c.blocks.find(block);
  // The block was allocated before counting began, or while it was off. Subtracting for it would
  // take `in_use` below zero, which wraps to a huge number as the type is unsigned.
  if (found == c.blocks.end()) return;
  c.in_use -= found->second;
  c.blocks.erase(found);
}
void* SDLCALL countedMalloc(size_t size) {
  void* block = counted().malloc_fn(size);
  note(block, size);
  return block;
}
void* SDLCALL countedCalloc(size_t n, size_t size) {
  void* block = counted().calloc_fn(n, size);
  note(block, n * size);
  return block;
}
void* SDLCALL countedRealloc(void* old, size_t size) {
  void* block = counted().realloc_fn(old, size);
  // A null result for a non-zero size means the old block is still alive, so its entry must stay.
  // Otherwise it goes before the new size is noted, so that a resized block is not counted twice.
  if (block != nullptr || size == 0) forget(old);
  note(block, size);
  return block;
}
void SDLCALL countedFree(void* block) {
  // Forgotten before it is released: once freed, the address may be handed to another thread,
  // whose new entry would then be erased.
  forget(block);
  counted().free_fn(block);
}

// The most SDL held at once (SDL_image's surfaces, the textures' pixels, libpng's buffers)
// in its allocations made while this lives.
class HeapPeak {
 public:
  // The counting functions are installed once and stay for the rest of the process; installing
  // them again would make them call themselves. Blocks from before can still be freed through
  // them, since they pass on to the same allocator.
  HeapPeak() {
    static std::once_flag once;
    std::call_once(once, [] {
      Counted& c = counted();
      SDL_GetMemoryFunctions(&c.malloc_fn, &c.calloc_fn, &c.realloc_fn, &c.free_fn);
      SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, countedFree);
    });
    Counted& c = counted();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The totals are shared, so a second HeapPeak starts from zero, and two must not be alive at
    // once. Clearing the table makes later frees of older blocks go uncounted.
    c.in_use = c.peak = 0;
    c.blocks.clear();
    c.on = true;
  }
  ~HeapPeak() {
    Counted& c = counted();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.on = false;
  }
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;
  std::size_t peak() const {
    std::lock_guard<std::mutex> lock(counted().mutex);
    return counted().peak;
  }
};

// ---- Two software renderers, rows read on one and images decoded whole on the other.

class PngRowsTest : public ::testing::Test {
 protected:
  static constexpr engine::Size kFrame{400, 300};

  void SetUp() override {
    // Skipping here leaves both backends null, and TearDown still runs, so it has to cope with
    // that.
    if (!engine::sdl::PngRows::available()) GTEST_SKIP() << "this build has no libpng";
    std::string error;
    rows_ = sdl_tests::installOffscreen(kFrame, HO_DEFAULT_ASSET_DIR, log_, error);
    ASSERT_NE(rows_, nullptr) << error;
    engine::sdl::SdlBackend::Options options;
    options.size = kFrame;
    options.asset_root = HO_DEFAULT_ASSET_DIR;
    options.audio = false;
    whole_ = engine::sdl::SdlBackend::create(options, error);
    ASSERT_NE(whole_, nullptr) << error;
    // The only difference between the two backends under test: this one decodes images whole.
    whole_->renderer().setRowDecoding(false);
  }
  void TearDown() override {
    engine::shutdown();
    whole_.reset();
  }

  // Compares the visible 400 × 4 bytes of each row and steps by each surface's own pitch, so
  // padding at the end of a row plays no part.
  bool samePixels() const {
    SDL_Surface* a = rows_->surface();
    SDL_Surface* b = whole_->surface();
    for (int y = 0; y < a->h; ++y) {
      if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                      static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    }
    return true;
  }

  // Declared before the backends and therefore destroyed after them, so it is still there while
  // they shut down.
  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> rows_;
  std::unique_ptr<engine::sdl::SdlBackend> whole_;
};

TEST_F(PngRowsTest, RowsDrawTheSamePixelsAsTheWholeDecode) {
  std::uint64_t frame = 1;
  for (const Kind& kind : kinds()) {
    const engine::Texture* texture = engine::textures().addImageData(kind.what, kind.png);
    // Over a picture, as it is, scaled up, faded, tinted, flipped, turned and scaled down.
    engine::RenderList list;
    list.push(sdl_tests::imageItem("BG1.png", 200, 150, 400, 300));
    // The background is item 0, so the first call makes item 1, the plain 90 × 70 copy that the
    // tinted one is taken from.
    auto add = [&](float x, float y, float w, float h, std::uint8_t opacity, float rotation) {
      engine::RenderItem item;
      item.texture = texture;
      item.center = {x, y};
      item.size = {w, h};
      item.opacity = opacity;
      item.rotation = rotation;
      list.push(item);
      return &list;
    };
    add(60, 60, 90, 70, 255, 0);
    add(200, 80, 153, 119, 255, 0);
    add(330, 70, 90, 70, 128, 0);
    add(80, 200, -90, 70, 255, 0);
    add(200, 220, 90, 70, 255, 30);
    add(330, 220, 51, 40, 200, 0);
    engine::RenderItem tinted = list.items()[1];
    tinted.center = {300, 150};
    tinted.color = {200, 120, 40};
    list.push(tinted);
    list.setFrame(frame++);
    rows_->renderer().render(list, kFrame);
    whole_->renderer().render(list, kFrame);
    EXPECT_TRUE(samePixels()) << kind.what;
    EXPECT_TRUE(rows_->renderer().holdsTexture(*texture)) << kind.what;
  }
  // If both renderers failed to decode a file, both would draw the checker and compare equal. The
  // silent log rules that out.
  EXPECT_EQ(log_.count("cannot"), 0);
}

TEST_F(PngRowsTest, ADamagedFileIsDrawnAsTheCheckerWithOneLogLine) {
  sdl_tests::TempDir dir;
  // The file is 25338 bytes and keeps 16892, which leaves the header and 46 of the 70 rows whole.
  // Good rows have therefore already been read when the data runs out, and still the checker has
  // to be drawn in full.
  std::vector<std::uint8_t> cut = encode(image(90, 70, 6, 4, wave));
  cut.resize(cut.size() * 2 / 3);
  dir.write("cut.png", cut);
  std::string path = dir.file("cut.png");
  engine::Texture texture;
  texture.name = "cut.png";
  texture.path = path;
  texture.size = {90, 70};
  texture.id = 99999;
  engine::RenderList list;
  engine::RenderItem item;
  item.texture = &texture;
  item.center = {200, 150};
  item.size = {90, 70};
  list.push(item);
  list.setFrame(1);
  rows_->renderer().render(list, kFrame);
  whole_->renderer().render(list, kFrame);
  EXPECT_TRUE(samePixels());
  EXPECT_EQ(log_.count("sdl: cannot decode image '" + path + "'"), 2) << "one from each";
  // The first failure must be remembered: a second frame draws the texture again without another
  // attempt that logs.
  list.setFrame(2);
  rows_->renderer().render(list, kFrame);
  EXPECT_EQ(log_.count("sdl: cannot decode image '" + path + "'"), 2) << "and only once";
}

// The most SDL holds at once while `backend` makes the texture of `texture` and draws it.
std::size_t peakMaking(engine::sdl::SdlBackend& backend, const engine::Texture* texture,
                       std::uint64_t frame) {
  // The texture must be new to `backend`; one already made would leave its allocations out of the
  // peak. HeapPeak starts just before the render call and is read before it is destroyed.
  engine::RenderList list;
  engine::RenderItem item;
  item.texture = texture;
  item.center = {200, 150};
  item.size = texture->size;
  list.push(item);
  list.setFrame(frame);
  HeapPeak peak;
  backend.renderer().render(list, {400, 300});
  return peak.peak();
}

TEST_F(PngRowsTest, TheRowsGoStraightIntoTheTexture) {
  const engine::Texture* texture =
      engine::textures().addImageData("big", encode(image(800, 600, 6, 4, wave)));
  const std::size_t pixels = 800 * 600 * 4;
  // The texture takes 1920000 bytes. Reading by rows may add an eighth, 240000 bytes, which leaves
  // room for 3200-byte rows and libpng's buffers but not for a second copy.
  const std::size_t rows = peakMaking(*rows_, texture, 1);
  const std::size_t whole = peakMaking(*whole_, texture, 1);
  EXPECT_GE(rows, pixels) << "the texture itself";
  EXPECT_LT(rows, pixels + pixels / 8) << "and little beside it";
  EXPECT_GE(whole, 2 * pixels) << "the decoded pixels and their texture at once";
}

TEST_F(PngRowsTest, APictureOfOneColourNeverTakesMoreThanARow) {
  const engine::Texture* texture =
      engine::textures().addImageData("shade", encode(image(1024, 768, 6, 4, [](int, int, int c) {
                                        return static_cast<std::uint8_t>(c == 3 ? 150 : 10 * c);
                                      })));
  // The full picture would be 3145728 bytes, and the limit for rows is a sixteenth, 196608. One
  // row is 4096 bytes, so a full-size texture made even for a moment fails the test.
  const std::size_t pixels = 1024 * 768 * 4;
  const std::size_t rows = peakMaking(*rows_, texture, 1);
  const std::size_t whole = peakMaking(*whole_, texture, 1);
  EXPECT_LT(rows, pixels / 16) << "a row, libpng's buffers and a pixel";
  EXPECT_GE(whole, pixels);
  EXPECT_TRUE(samePixels()) << "drawn as its colour either way";
}

}  // namespace
