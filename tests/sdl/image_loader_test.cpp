// The image loader reads sizes from the headers and decodes the pixels only when the renderer
// asks for them; it reads only regular files, and an image whose header claims more than the
// size cap is never decoded.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

TEST(SdlImageLoader, SizesComeFromTheHeaderAndPixelsOnlyWhenDecoded) {
  sdl_tests::TempDir dir;
  // Unequal sides make a swapped width and height show up.
  dir.write("small.png", sdl_tests::solidPng(7, 3, 9, 9, 9));
  const auto png = sdl_tests::solidPng(64, 32, 0, 255, 0);
  // A PNG states its size in its first chunk, so the first half of the file still holds it while
  // the pixel data is cut short.
  dir.write("truncated.png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
  engine::sdl::SdlImageLoader loader;
  engine::Size size;
  ASSERT_EQ(loader.imageSize(dir.file("small.png"), size), engine::ImageRead::Ok);
  EXPECT_EQ(size, (engine::Size{7, 3}));
  // Its header is whole: the size is known before anything is decoded.
  ASSERT_EQ(loader.imageSize(dir.file("truncated.png"), size), engine::ImageRead::Ok);
  EXPECT_EQ(size, (engine::Size{64, 32}));

  engine::Platform platform;
  sdl_tests::LogCapture log;
  // decode() is static and reports through the installed engine, so the capture has to be in place
  // before the first call.
  platform.log = &log;
  engine::install(platform, {});
  SDL_Surface* surface = engine::sdl::SdlImageLoader::decode(dir.file("small.png"));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->w, 7);
  // The caller owns the surface that decode() returns and has to free it.
  SDL_FreeSurface(surface);
  EXPECT_TRUE(log.lines.empty());
  // A file whose pixels fail, or that is gone, yields none and one line each; the renderer
  // then draws the checker.
  for (const char* name : {"truncated.png", "gone.png"}) {
    // Clearing for each name makes the count below belong to that file alone.
    log.lines.clear();
    EXPECT_EQ(engine::sdl::SdlImageLoader::decode(dir.file(name)), nullptr) << name;
    EXPECT_EQ(log.lines.size(), 1u) << name;
  }
  engine::shutdown();
  // The checker is made after shutdown, so it needs neither an installed engine nor a file.
  SDL_Surface* checker = engine::sdl::SdlImageLoader::makeChecker(64);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->w, 64);
  SDL_FreeSurface(checker);
}

// The cap tests rely on this fixture. If it wrote broken files, decoding an oversized one would
// fail for the wrong reason and those checks would prove nothing.
TEST(SdlImageLoader, TheZeroImageFixtureIsAValidPng) {
  const std::vector<std::uint8_t> png = sdl_tests::zeroPng(70, 3);
  // SDL reads straight from the vector without copying it, so png has to outlive the stream.
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  // The 1 hands the stream to SDL_image, which closes it even when loading fails.
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  EXPECT_EQ(surface->w, 70);
  EXPECT_EQ(surface->h, 3);
  SDL_FreeSurface(surface);
}

TEST(SdlImageLoader, SizesComeFromTheHeaderAndOversizedImagesAreNeverDecoded) {
  sdl_tests::TempDir dir;
  // A named pipe that keeps a reader waiting. The loader has to turn it down without blocking on
  // it, which the last check of this test confirms.
  sdl_tests::StalledPipe pipe(dir.file("pipe.png"));
  std::filesystem::create_directory(dir.file("folder.png"));
  // The size is compared only when the header could be read; for unreadable entries it stays empty
  // and unused.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: made above
    engine::ImageRead read;
    engine::Size size;
  };
  // The cap itself is accepted and one pixel more is refused. The expected sizes spell out 8192
  // and 8193, so changing the constant fails this test until they are updated.
  const std::uint32_t cap = engine::kMaxImageSide;
  const Case cases[] = {
      {"wide.png", sdl_tests::zeroPng(cap, 1), engine::ImageRead::Ok, {8192, 1}},
      {"wider.png", sdl_tests::zeroPng(cap + 1, 1), engine::ImageRead::TooLarge, {8193, 1}},
      // Decoded, this one would take 576 MB; its file is under half a megabyte.
      {"huge.png", sdl_tests::zeroPng(24000, 24000), engine::ImageRead::TooLarge, {24000, 24000}},
      {"pipe.png", {}, engine::ImageRead::Unreadable, {}},
      {"folder.png", {}, engine::ImageRead::Unreadable, {}},
      {"text.png",
       {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
       engine::ImageRead::Unreadable,
       {}},
  };
  engine::sdl::SdlImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pipe and the folder already exist under their names and must not be written over.
    if (!c.bytes.empty()) dir.write(c.name, c.bytes);
    engine::Size size;
    EXPECT_EQ(loader.imageSize(dir.file(c.name), size), c.read);
    // An oversized image still reports its true size, which the engine's log line quotes.
    if (c.read != engine::ImageRead::Unreadable) {
      EXPECT_EQ(size, c.size);
    }
    if (c.bytes.empty()) continue;
    engine::Size from_memory;
    // The same bytes must get the same verdict from memory as from disk, so neither route gets
    // around the cap.
    EXPECT_EQ(loader.imageSizeFromMemory(c.bytes, from_memory), c.read);
    SDL_Surface* decoded = engine::sdl::SdlImageLoader::decodeMemory(c.bytes);
    // Decoding succeeds just for the image within the cap; the oversized ones and the text give
    // null.
    EXPECT_EQ(decoded != nullptr, c.read == engine::ImageRead::Ok);
    if (decoded != nullptr) SDL_FreeSurface(decoded);
  }
  EXPECT_FALSE(pipe.rescued()) << "the loader blocked on a named pipe";
}

// Through the engine: an oversized image is a placeholder of the stated size with one line.
TEST(SdlImageLoader, AnOversizedImageGetsThePlaceholderAndOneLogLine) {
  sdl_tests::TempDir dir;
  dir.write("huge.png", sdl_tests::zeroPng(24000, 24000));
  engine::sdl::SdlBackend::Options options;
  options.size = {64, 64};
  options.asset_root = dir.path();
  // The test needs no sound, so the backend is created without audio.
  options.audio = false;
  std::string error;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(backend, nullptr) << error;
  engine::Platform platform = backend->platform();
  sdl_tests::LogCapture log;
  // The backend's own log is replaced before the engine is installed, so the texture message lands
  // in the capture.
  platform.log = &log;
  engine::install(platform, {dir.path(), ""});
  auto sprite = engine::Sprite::create("huge.png");
  EXPECT_TRUE(sprite->texture()->placeholder);
  EXPECT_EQ(sprite->texture()->size, (engine::Size{64, 64}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "texture: 'huge.png' is 24000x24000 pixels, more than 8192 a side; using a 64x64 "
            "placeholder");
  engine::shutdown();
}

TEST(SdlBackend, RefusesADrawingSurfaceOfAnAbsurdSize) {
  // The error is a fragment to look for, so a row can leave out the part of the message that
  // prints an awkward number.
  struct Case {
    engine::Size size;
    const char* error;
  };
  // The rows cover both sides too large, one side far beyond the range of an int, a zero side and
  // a negative one.
  const Case cases[] = {
      {{65535, 65535}, "drawing size 65535x65535 is larger than 8192 pixels a side"},
      {{100, 1e30f}, "is larger than 8192 pixels a side"},
      {{0, 768}, "drawing size must be positive"},
      {{-5, 768}, "drawing size must be positive"},
  };
  for (const Case& c : cases) {
    engine::sdl::SdlBackend::Options options;
    options.size = c.size;
    options.audio = false;
    // A fresh string for each case keeps an earlier message from satisfying a later check.
    std::string error;
    EXPECT_EQ(engine::sdl::SdlBackend::create(options, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
