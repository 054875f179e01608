// A picture's opaque core, the largest rectangle of opaque pixels, found row by row and read
// from pixels of either byte order of alpha; and reading an image's pixels for its traits
// addresses rows past 2 GB correctly (a row's offset, its number times the pitch, does not
// fit an int there).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

#include "engine/sdl/sdl_image_traits.h"
#include "engine/sdl/sdl_opaque_core.h"

namespace {

// Rows of '#' (opaque) and '.' (clear) as alpha bytes, one a pixel.
std::vector<std::uint8_t> alphaOf(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> alpha;
  for (const std::string& row : rows)
    for (char c : row) alpha.push_back(c == '#' ? 255 : (c == '+' ? 254 : 0));
  return alpha;
}

TEST(ImageTraits, TheOpaqueCoreIsTheLargestRectangleOfOpaquePixels) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    SDL_Rect core;
  };
  const Case cases[] = {
      {"all opaque", {"###", "###"}, {0, 0, 3, 2}},
      {"none", {"...", "..."}, {0, 0, 0, 0}},
      {"almost opaque is not", {"+++", "+++"}, {0, 0, 0, 0}},
      {"a frame's inside", {".....", ".###.", ".###.", "....."}, {1, 1, 3, 2}},
      {"a ring, wider than tall", {"######", "#....#", "######"}, {0, 0, 6, 1}},
      {"an L: the tall arm", {"#...", "#...", "#...", "####"}, {0, 0, 1, 4}},
      {"a step: the wide part", {"##..", "####", "####"}, {0, 1, 4, 2}},
  };
  for (const Case& c : cases) {
    const int w = static_cast<int>(c.rows[0].size());
    const std::vector<std::uint8_t> alpha = alphaOf(c.rows);
    engine::sdl::OpaqueCoreFinder finder(w);
    for (std::size_t y = 0; y < c.rows.size(); ++y) finder.addRow(alpha.data() + y * w, 1);
    const SDL_Rect core = finder.core();
    EXPECT_TRUE(SDL_RectEquals(&core, &c.core))
        << c.what << ": " << core.x << "," << core.y << " " << core.w << "x" << core.h;
    // Read from a picture's pixels, in either layout of 8-bit alpha, the same.
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
      SDL_Surface* s =
          SDL_CreateRGBSurfaceWithFormat(0, w, static_cast<int>(c.rows.size()), 32, format);
      ASSERT_NE(s, nullptr);
      for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
          row[x] = SDL_MapRGBA(s->format, 200, 100, static_cast<Uint8>(x),
                               alpha[static_cast<std::size_t>(y * w + x)]);
      }
      const SDL_Rect read =
          engine::sdl::opaqueCoreOf({s->pixels, s->pitch, s->w, s->h, s->format->format});
      EXPECT_TRUE(SDL_RectEquals(&read, &c.core)) << c.what << " read";
      SDL_FreeSurface(s);
    }
  }
}

TEST(ImageTraits, RowsBeyondTwoGigabytesAreReadWhereTheyAre) {
  // Three rows of one pixel, a gigabyte apart: the last starts at 2^31 bytes. The mapping is
  // reserved, not filled; only the three pages written are ever backed by memory.
  const int pitch = 1 << 30;
  const std::size_t bytes = 2 * static_cast<std::size_t>(pitch) + 4096;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* base = static_cast<std::uint8_t*>(memory);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(memory, 1, 3, 32, pitch, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const std::uint32_t opaque_white = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
  const std::uint32_t clear_red = SDL_MapRGBA(surface->format, 255, 0, 0, 0);
  for (std::size_t row = 0; row < 3; ++row) {
    const std::uint32_t pixel = row < 2 ? opaque_white : clear_red;
    std::memcpy(base + row * static_cast<std::size_t>(pitch), &pixel, sizeof pixel);
  }
  // Only the last row tells the image is neither opaque nor of one colour.
  const engine::sdl::ImageTraits traits = engine::sdl::examinePixels(surface);
  EXPECT_FALSE(traits.opaque);
  EXPECT_FALSE(traits.uniform);
  SDL_FreeSurface(surface);
  munmap(memory, bytes);
}

}  // namespace
