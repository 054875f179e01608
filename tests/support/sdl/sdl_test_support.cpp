/*
 * Gives the SDL tests their environment and their input data. The first part selects headless
 * drivers, guards environment variables and installs the engine over a log sink, with or without
 * an offscreen backend. The rest builds images, a sound and encoded text in memory. PNG and JPEG
 * pictures with real pixels go through SDL_image, while the huge PNG, the gzip member, the GIFs
 * and the WAVE file are put together byte by byte, so that tests control sizes and headers
 * exactly. The engine must be installed before `imageItem` is called, since it looks its texture
 * up there.
 */
#include "tests/support/sdl/sdl_test_support.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/inflate.h"
#include "engine/texture_cache.h"
#include "tests/support/bit_writer.h"

namespace sdl_tests {

namespace {
// Headless drivers, set before any test touches SDL (unless the environment chose others).
const bool kDriversSet = [] {
  // The last argument, 0, keeps a value that is already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace

// The old value is copied before `set` runs, because setenv may invalidate the pointer getenv
// returned.
ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) saved_ = before;
  set(value);
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    // A variable that was set but empty comes back empty, as `saved_` tells that apart from one
    // that was not set.
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// `saved_` stays as it was, so after several calls the destructor still restores the value from
// before construction.
void ScopedEnv::set(const char* value) const {
  setenv(name_.c_str(), value, 1);
}

// A line counts once, however often it contains `part`.
int LogCapture::count(const std::string& part) const {
  int n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

void LoggedEngineTest::SetUp() {
  engine::Platform platform;
  // The engine gets a pointer to the fixture's member, which outlives the shutdown in `TearDown`.
  platform.log = &log_;
  engine::install(platform, {});
}

void LoggedEngineTest::TearDown() {
  engine::shutdown();
}

std::unique_ptr<engine::sdl::SdlBackend> installOffscreen(engine::Size size,
                                                          const std::string& asset_root,
                                                          LogCapture& log, std::string& error) {
  engine::sdl::SdlBackend::Options options;
  options.size = size;
  options.asset_root = asset_root;
  options.audio = false;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  // Nothing has been installed at this point, so a caller that gets null has no engine to shut
  // down.
  if (backend == nullptr) return nullptr;
  engine::Platform platform = backend->platform();
  // The log has to be replaced before `install`, which is handed this platform.
  platform.log = &log;
  engine::install(platform, {asset_root, ""});
  engine::director().setWindowSize(size);
  return backend;
}

engine::RenderItem imageItem(const char* name, float cx, float cy, float w, float h) {
  engine::RenderItem item;
  item.kind = engine::RenderItem::Kind::Image;
  item.texture = engine::textures().get(name);
  item.center = {cx, cy};
  item.size = {w, h};
  return item;
}

namespace {

// Encodes the surface and frees it, so the caller must not use it afterwards.
std::vector<std::uint8_t> pngOf(SDL_Surface* surface) {
  const int w = surface->w, h = surface->h;
  // A memory stream can't grow, so the buffer is sized up front: the raw pixels plus 4096 bytes. A
  // 10 x 10 image gets 400 + 4096 = 4496 bytes.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 0 leaves the stream open, as its position is needed next: it is the length of the PNG.
  IMG_SavePNG_RW(surface, rw, 0);
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
  return pngOf(surface);
}

std::vector<std::uint8_t> patternPng(int w, int h,
                                     const std::function<SDL_Color(int x, int y)>& pixel) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y) {
    // Rows are found by `pitch`, counted in bytes, because a row may be padded beyond w * 4.
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < w; ++x) {
      const SDL_Color c = pixel(x, y);
      row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
    }
  }
  return pngOf(surface);
}

namespace {

// Most significant byte first, as PNG and the zlib checksum store numbers.
void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Least significant byte first, as the gzip trailer stores numbers.
void le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A zlib stream of `n` zero bytes: one fixed-Huffman block of a literal 0, then copies of 258
// bytes from one byte back, then literal zeros for the rest.
std::vector<std::uint8_t> zlibZeros(std::uint64_t n) {
  testing_world::BitWriter p;
  p.bits(1, 1);  // final block
  p.bits(1, 2);  // fixed Huffman codes
  std::uint64_t left = n;
  // The first zero must be a literal, since a copy from one byte back needs a byte to copy. For n
  // = 600 that leaves 599: two copies of 258, then 83 literals.
  if (left > 0) {
    p.code(0x30, 8);  // literal 0
    --left;
  }
  for (; left >= 258; left -= 258) {
    p.code(0xC5, 8);  // length symbol 285: 258 bytes
    p.code(0, 5);     // distance symbol 0: one byte back
  }
  for (; left > 0; --left) p.code(0x30, 8);
  p.code(0, 7);  // end of block
  // Two-byte zlib header; read as one big-endian number it must be a multiple of 31, and 0x7801 is
  // 31 * 991.
  std::vector<std::uint8_t> out = {0x78, 0x01};
  const std::vector<std::uint8_t> body = p.done();
  out.insert(out.end(), body.begin(), body.end());
  // The low sum starts at 1 and zeros never change it; the high sum adds that 1 for each byte, so
  // it is n modulo 65521. For n = 600 the result is 0x02580001.
  be32(out, static_cast<std::uint32_t>((n % 65521) << 16 | 1));  // Adler-32 of zeros
  return out;
}

// The length counts the data alone, but the CRC covers the type as well, hence the joined copy.
void chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  be32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  be32(png, engine::crc32(typed));
}

}  // namespace

std::vector<std::uint8_t> zeroPng(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  be32(header, w);
  be32(header, h);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // one-bit grey, no interlace
  chunk(png, "IHDR", header);
  // For w = 10 this is 1 + 17 / 8 = 3 bytes. The 64-bit type keeps the row and total sizes from
  // overflowing at large dimensions. A zero filter byte means no filtering, so the whole image is
  // zeros.
  const std::uint64_t row = 1 + (static_cast<std::uint64_t>(w) + 7) / 8;  // filter byte + bits
  chunk(png, "IDAT", zlibZeros(row * h));
  chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> gzipStored(const std::vector<std::uint8_t>& bytes) {
  // Gzip header: deflate method, no flags, no time, unknown system.
  std::vector<std::uint8_t> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff};
  std::size_t pos = 0;
  // The loop runs at least once, so empty input still gets the final block a deflate stream needs.
  do {
    // A stored block's length field has 16 bits. An input of 70000 bytes becomes blocks of 65535
    // and 4465, the second marked final.
    const std::size_t n = std::min<std::size_t>(65535, bytes.size() - pos);
    out.push_back(pos + n == bytes.size() ? 1 : 0);  // stored block, final when last
    // The length is followed by its bitwise complement, both low byte first.
    out.insert(out.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
               bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < bytes.size());
  le32(out, engine::crc32(bytes));
  le32(out, static_cast<std::uint32_t>(bytes.size()));
  return out;
}

std::vector<std::uint8_t> gifFile(std::uint16_t screen_w, std::uint16_t screen_h,
                                  const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  for (std::uint16_t v : {screen_w, screen_h}) {
    gif.push_back(static_cast<std::uint8_t>(v));
    gif.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  // The flag byte announces a global table of two entries; after the background index and aspect
  // byte come black and white.
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  gif.insert(gif.end(), body.begin(), body.end());
  gif.push_back(0x3B);
  return gif;
}

std::vector<std::uint8_t> gifFrame(std::uint16_t w, std::uint16_t h, std::uint8_t code_size,
                                   std::size_t pixels) {
  std::vector<std::uint8_t> frame = {0x2C, 0, 0, 0, 0};
  for (std::uint16_t v : {w, h}) {
    frame.push_back(static_cast<std::uint8_t>(v));
    frame.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  frame.push_back(0);  // no local colour table, not interlaced
  // Only the header takes `code_size`: the codes below are three bits wide whatever it says, which
  // matches a size of 2.
  frame.push_back(code_size);
  // Codes of three bits, least significant first: clear (4) and white (1) for each pixel,
  // then end of information (5).
  std::vector<std::uint8_t> data;
  // `bits` holds the `count` bits not yet written, fewer than eight between calls. One pixel gives
  // the codes 4, 1, 5, packed as 0x14C: bytes 0x4C and 0x01.
  unsigned bits = 0, count = 0;
  const auto code = [&](unsigned value) {
    bits |= value << count;
    count += 3;
    while (count >= 8) {
      data.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  const std::size_t n = std::min(pixels, static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < n; ++i) {
    // Clearing before each pixel keeps the decoder's table from growing, and with it the code
    // width.
    code(4);
    code(1);
  }
  code(5);
  if (count > 0) data.push_back(static_cast<std::uint8_t>(bits));
  // A sub-block starts with a one-byte length, so it carries at most 255 bytes; a length of 0 ends
  // the data.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t block = std::min<std::size_t>(255, data.size() - at);
    frame.push_back(static_cast<std::uint8_t>(block));
    frame.insert(frame.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + block));
  }
  frame.push_back(0);
  return frame;
}

std::vector<std::uint8_t> greyJpeg(int w, int h) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
  std::vector<std::uint8_t> buffer(64 * 1024 + static_cast<std::size_t>(w) * h * 4);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const bool saved = IMG_SaveJPG_RW(surface, rw, 0, 90) == 0;
  // A failed encoding gives an empty vector. The position must be read before the stream is
  // closed.
  buffer.resize(saved ? static_cast<std::size_t>(SDL_RWtell(rw)) : 0);
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return buffer;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four digits of six. Missing bytes count as zero and their
    // digits become '=': the single byte 0x4D gives "TQ==".
    const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

std::vector<std::uint8_t> tinyWave(std::uint32_t samples) {
  std::vector<std::uint8_t> out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 2205 samples are 4410 data bytes, so the field
  // says 4446 and the file has 4454.
  u32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  // Format fields in order: PCM, one channel, 22050 samples a second, 44100 bytes a second, 2
  // bytes a frame, 16 bits a sample.
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  // A square wave with a period of 50 samples, which is 22050 / 50 = 441 Hz.
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>((i % 50) < 25 ? 8000 : -8000));
  return out;
}

// The surface must have four-byte pixels and contain (x, y), as neither is checked here.
Pixel pixelAt(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

}  // namespace sdl_tests
