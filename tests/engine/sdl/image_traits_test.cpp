// Reading an image's pixels for its traits addresses rows past 2 GB correctly: a row's offset
// (its number times the pitch) does not fit an int there.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "engine/sdl/sdl_image_traits.h"

namespace {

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
