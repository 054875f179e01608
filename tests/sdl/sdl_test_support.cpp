/*
 * Gives tests a temporary folder, an engine that logs into memory, and small PNG and WAVE files
 * made without any assets. SDL's video and audio drivers are chosen during static initialization,
 * before a test body runs. The fixture installs the engine before each test and shuts it down
 * after, while its log still exists.
 */
#include "tests/sdl/sdl_test_support.h"

#include <SDL_image.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "engine/engine.h"

namespace sdl_tests {

namespace {
// Headless drivers, set before any test touches SDL (unless the environment chose others).
const bool kDriversSet = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
// Tells apart the folders of one process, as the process id in the name does for tests running in
// parallel.
std::atomic<int> g_dir_counter{0};
}  // namespace

TempDir::TempDir() {
  (void)kDriversSet;
  path_ = (std::filesystem::temp_directory_path() /
           ("ho_sdl_test_" + std::to_string(getpid()) + "_" + std::to_string(g_dir_counter++)))
              .string();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(file(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void TempDir::write(const std::string& name, const std::string& text) const {
  write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

int LogCapture::count(const std::string& part) const {
  int n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

void LoggedEngineTest::SetUp() {
  engine::Platform platform;
  platform.log = &log_;
  engine::install(platform, {});
}

void LoggedEngineTest::TearDown() {
  engine::shutdown();
}

std::vector<std::uint8_t> solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
  // A memory stream cannot grow, so the buffer takes the raw pixels plus 4096 bytes for PNG
  // overhead: 14096 for a 50x50 image.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  IMG_SavePNG_RW(surface, rw, 0);
  // The stream position is the number of bytes written, and must be read before closing.
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return bytes;
}

std::vector<std::uint8_t> tinyWave() {
  // At 22050 Hz this is 0.1 s, or 4410 bytes after the 44-byte header.
  const std::uint32_t samples = 2205;
  std::vector<std::uint8_t> out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  u32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>((i % 50) < 25 ? 8000 : -8000));
  return out;
}

Pixel pixelAt(SDL_Surface* surface, int x, int y) {
  // Rows are pitch bytes apart, which can exceed the width times 4, so the step is made in bytes
  // before the cast to 32-bit pixels.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

}  // namespace sdl_tests
