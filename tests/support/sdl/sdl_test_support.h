#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
#include "tests/support/temp_dir.h"

namespace sdl_tests {

using testing_world::StalledPipe;
using testing_world::TempDir;

// Collects log lines.
class LogCapture : public engine::LogSink {
 public:
  void write(const std::string& line) override { lines.push_back(line); }
  // Lines containing `part`.
  int count(const std::string& part) const;
  std::vector<std::string> lines;
};

// Sets an environment variable for as long as it lives; then the variable's old value, or
// its absence, comes back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const char* value) const;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// A test with the engine installed over nothing but `log_`, as the backend's parts expect.
class LoggedEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  LogCapture log_;
};

// An offscreen backend of `size` over `asset_root`, with the engine installed over it and
// its log lines going to `log`; null, with `error` set, when SDL cannot make it. The caller
// shuts the engine down before the backend goes.
std::unique_ptr<engine::sdl::SdlBackend> installOffscreen(engine::Size size,
                                                          const std::string& asset_root,
                                                          LogCapture& log, std::string& error);

// An image item of the engine's texture `name`, centred at (cx, cy) and w × h pixels large.
engine::RenderItem imageItem(const char* name, float cx, float cy, float w, float h);

// The bytes of a PNG image of one colour.
std::vector<std::uint8_t> solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255);
// The bytes of a PNG image whose pixel (x, y), top left first, is `pixel(x, y)` as RGBA.
std::vector<std::uint8_t> patternPng(int w, int h,
                                     const std::function<SDL_Color(int x, int y)>& pixel);
// A valid PNG of w × h black pixels (one-bit grey) that stays small on disk however large it
// claims to be: its rows of zeros are one literal and a run of back-references. 24000 × 24000
// is about 450 kB.
std::vector<std::uint8_t> zeroPng(std::uint32_t w, std::uint32_t h);
// `bytes` in a gzip member of stored blocks, as some particle tools embed images.
std::vector<std::uint8_t> gzipStored(const std::vector<std::uint8_t>& bytes);
std::string base64(const std::vector<std::uint8_t>& bytes);

// A GIF's bytes: a logical screen of screen_w x screen_h with a global table of two colours
// (black, white), then `body` (frames, extensions, stray bytes) and the trailer.
std::vector<std::uint8_t> gifFile(std::uint16_t screen_w, std::uint16_t screen_h,
                                  const std::vector<std::uint8_t>& body);
// A GIF frame of w x h at the origin, its first `pixels` pixels white (all of them when
// `pixels` is larger), LZW-coded with a clear code before each so that every code is three
// bits. `code_size` is the LZW minimum code size as written (a decoder drops a frame whose
// size is over 12).
std::vector<std::uint8_t> gifFrame(std::uint16_t w, std::uint16_t h, std::uint8_t code_size = 2,
                                   std::size_t pixels = 64);
// A baseline JPEG of w x h (grey), encoded by SDL_image.
std::vector<std::uint8_t> greyJpeg(int w, int h);

// A valid WAVE file of a 22.05 kHz mono tone, a tenth of a second unless told otherwise.
std::vector<std::uint8_t> tinyWave(std::uint32_t samples = 2205);

// The colour of one pixel of an XRGB8888 surface.
struct Pixel {
  int r, g, b;
};
Pixel pixelAt(SDL_Surface* surface, int x, int y);

}  // namespace sdl_tests
