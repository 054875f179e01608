// The image loader decodes each file once for its size and hands the pixels to the renderer,
// but keeps only a bounded number of undrawn images decoded.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/sdl/sdl_image_loader.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

TEST(SdlImageLoader, KeepsABoundedNumberOfUndrawnImages) {
  sdl_tests::TempDir dir;
  const std::size_t count = engine::sdl::SdlImageLoader::kKeepDecoded + 8;
  for (std::size_t i = 0; i < count; ++i) {
    dir.write("img" + std::to_string(i) + ".png",
              sdl_tests::solidPng(4 + static_cast<int>(i), 3, 9, 9, 9));
  }
  engine::sdl::SdlImageLoader loader;
  for (std::size_t i = 0; i < count; ++i) {
    engine::Size size;
    ASSERT_TRUE(loader.imageSize(dir.file("img" + std::to_string(i) + ".png"), size));
    EXPECT_EQ(size.width, 4 + static_cast<float>(i));
  }
  EXPECT_EQ(loader.keptDecoded(), engine::sdl::SdlImageLoader::kKeepDecoded);
  // The newest is handed over from the cache; the oldest, dropped, is decoded again.
  for (const char* name : {"img0.png", "img23.png"}) {
    SDL_Surface* surface = loader.takeDecoded(dir.file(name));
    ASSERT_NE(surface, nullptr) << name;
    SDL_FreeSurface(surface);
  }
  EXPECT_EQ(loader.keptDecoded(), engine::sdl::SdlImageLoader::kKeepDecoded - 1);
  // A missing file yields no pixels, and the renderer falls back to the checker.
  engine::Platform platform;
  sdl_tests::LogCapture log;
  platform.log = &log;
  engine::install(platform, {});
  EXPECT_EQ(loader.takeDecoded(dir.file("gone.png")), nullptr);
  EXPECT_EQ(log.lines.size(), 1u);
  engine::shutdown();
  SDL_Surface* checker = engine::sdl::SdlImageLoader::makeChecker(64);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->w, 64);
  SDL_FreeSurface(checker);
}

}  // namespace
