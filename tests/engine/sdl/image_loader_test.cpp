// The image loader reads sizes from the headers and decodes the pixels only when the renderer
// asks for them; it reads only regular files, and an image whose header claims more than the
// size cap is never decoded.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/sdl_allocation_limit.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/support/gif_writer.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

TEST(SdlImageLoader, SizesComeFromTheHeaderAndPixelsOnlyWhenDecoded) {
  sdl_tests::TempDir dir;
  dir.write("small.png", sdl_tests::solidPng(7, 3, 9, 9, 9));
  const auto png = sdl_tests::solidPng(64, 32, 0, 255, 0);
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
  platform.log = &log;
  engine::install(platform, {});
  SDL_Surface* surface = engine::sdl::SdlImageLoader::decode(dir.file("small.png"));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->w, 7);
  SDL_FreeSurface(surface);
  EXPECT_TRUE(log.lines.empty());
  // A file whose pixels fail, or that is gone, yields none and one line each; the renderer
  // then draws the checker.
  for (const char* name : {"truncated.png", "gone.png"}) {
    log.lines.clear();
    EXPECT_EQ(engine::sdl::SdlImageLoader::decode(dir.file(name)), nullptr) << name;
    EXPECT_EQ(log.lines.size(), 1u) << name;
  }
  engine::shutdown();
  SDL_Surface* checker = engine::sdl::SdlImageLoader::makeChecker(64);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->w, 64);
  SDL_FreeSurface(checker);
}

TEST(SdlImageLoader, TheZeroImageFixtureIsAValidPng) {
  const std::vector<std::uint8_t> png = sdl_tests::zeroPng(70, 3);
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  EXPECT_EQ(surface->w, 70);
  EXPECT_EQ(surface->h, 3);
  SDL_FreeSurface(surface);
}

TEST(SdlImageLoader, SizesComeFromTheHeaderAndOversizedImagesAreNeverDecoded) {
  sdl_tests::TempDir dir;
  sdl_tests::StalledPipe pipe(dir.file("pipe.png"));
  std::filesystem::create_directory(dir.file("folder.png"));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: made above
    engine::ImageRead read;
    engine::Size size;
  };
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
    if (!c.bytes.empty()) dir.write(c.name, c.bytes);
    engine::Size size;
    EXPECT_EQ(loader.imageSize(dir.file(c.name), size), c.read);
    if (c.read != engine::ImageRead::Unreadable) {
      EXPECT_EQ(size, c.size);
    }
    if (c.bytes.empty()) continue;
    engine::Size from_memory;
    EXPECT_EQ(loader.imageSizeFromMemory(c.bytes, from_memory), c.read);
    SDL_Surface* decoded = engine::sdl::SdlImageLoader::decodeMemory(c.bytes);
    EXPECT_EQ(decoded != nullptr, c.read == engine::ImageRead::Ok);
    if (decoded != nullptr) SDL_FreeSurface(decoded);
  }
  EXPECT_FALSE(pipe.rescued()) << "the loader blocked on a named pipe";
}

// The header is read the way the decoders read the file, so the size checked is the size
// decoded: each image decodes to the size its header gives, or is refused before it is
// decoded. The GIF frames and the JPEG are real images that their decoders decode.
TEST(SdlImageLoader, TheSizeCheckedIsTheSizeDecoded) {
  using sdl_tests::gifFile;
  using sdl_tests::gifFrame;
  using Bytes = std::vector<std::uint8_t>;
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Bytes jpeg = sdl_tests::greyJpeg(24, 16);
  ASSERT_GT(jpeg.size(), 4u);
  // RST0 (no length) right after the start-of-image, as some encoders write it.
  Bytes restart = jpeg;
  restart.insert(restart.begin() + 2, {0xFF, 0xD0});
  // The same with a frame of 20000 x 20000 between them; read as a segment, RST0's "length"
  // (FF C0: 65472 bytes) would jump over it to the small frame far behind.
  Bytes decoy = {0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x4E, 0x20, 0x4E,
                 0x20, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  decoy.resize(4 + 0xFFC0, 0);
  decoy.insert(decoy.end(), jpeg.begin() + 2, jpeg.end());
  struct Case {
    const char* name;
    Bytes bytes;
    engine::ImageRead read;
    engine::Size size;
  };
  const Case cases[] = {
      {"gif", gifFile(6, 4, gifFrame(6, 4)), engine::ImageRead::Ok, {6, 4}},
      {"gif frame within its screen",
       gifFile(16, 16, gifFrame(5, 3)),
       engine::ImageRead::Ok,
       {5, 3}},
      {"gif with a stray byte before its frame",
       gifFile(16, 16, join({{0x00}, gifFrame(7, 2)})),
       engine::ImageRead::Ok,
       {7, 2}},
      {"gif whose first frame does not decode",
       gifFile(16, 16, join({gifFrame(16, 16, 13), gifFrame(3, 3)})),
       engine::ImageRead::Ok,
       {3, 3}},
      {"gif with a stray byte before a 20000-pixel frame",
       gifFile(16, 16, join({{0x00}, gifFrame(20000, 20000)})),
       engine::ImageRead::TooLarge,
       {20000, 20000}},
      {"gif whose first frame does not decode, before a 46000-pixel frame",
       gifFile(16, 16, join({gifFrame(16, 16, 13), gifFrame(46000, 46000)})),
       engine::ImageRead::TooLarge,
       {46000, 46000}},
      {"jpeg", jpeg, engine::ImageRead::Ok, {24, 16}},
      {"jpeg with a restart marker after its start", restart, engine::ImageRead::Ok, {24, 16}},
      {"jpeg whose restart marker hides a 20000-pixel frame",
       decoy,
       engine::ImageRead::TooLarge,
       {20000, 20000}},
  };
  sdl_tests::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::sdl::SdlImageLoader loader;
    engine::Size size;
    EXPECT_EQ(loader.imageSizeFromMemory(c.bytes, size), c.read);
    EXPECT_EQ(size, c.size);
    dir.write("image", c.bytes);
    engine::Size from_file;
    EXPECT_EQ(loader.imageSize(dir.file("image"), from_file), c.read);
    EXPECT_EQ(from_file, c.size);
    SDL_Surface* decoded = engine::sdl::SdlImageLoader::decodeMemory(c.bytes);
    EXPECT_EQ(decoded != nullptr, c.read == engine::ImageRead::Ok) << IMG_GetError();
    if (decoded == nullptr) continue;
    EXPECT_EQ(decoded->w, static_cast<int>(c.size.width));
    EXPECT_EQ(decoded->h, static_cast<int>(c.size.height));
    SDL_FreeSurface(decoded);
  }
}

// GIFs are decoded by the engine's own decoder; on well-formed images it gives the pixels
// SDL_image's decoder gives.
TEST(SdlImageLoader, GifsDecodeToThePixelsSdlImageGives) {
  std::vector<std::uint8_t> colours;
  for (int i = 0; i < 256; ++i) {
    colours.insert(colours.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                   static_cast<std::uint8_t>(255 - i)});
  }
  std::vector<std::uint8_t> indices(61 * 47);
  std::uint32_t seed = 7;
  for (std::uint8_t& index : indices) {
    seed = seed * 1103515245u + 12345u;
    index = static_cast<std::uint8_t>(seed >> 16);
  }
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "in order");
    const std::vector<std::uint8_t> gif =
        testing_world::gifImage(61, 47, colours, indices, 8, interlaced);
    SDL_Surface* ours = engine::sdl::SdlImageLoader::decodeMemory(gif);
    SDL_RWops* rw = SDL_RWFromConstMem(gif.data(), static_cast<int>(gif.size()));
    SDL_Surface* theirs = IMG_LoadGIF_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr) << IMG_GetError();
    SDL_Surface* theirs_rgba = SDL_ConvertSurfaceFormat(theirs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* ours_rgba = SDL_ConvertSurfaceFormat(ours, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_EQ(ours_rgba->w, theirs_rgba->w);
    ASSERT_EQ(ours_rgba->h, theirs_rgba->h);
    int differing = 0;
    for (int y = 0; y < ours_rgba->h; ++y) {
      differing +=
          std::memcmp(static_cast<std::uint8_t*>(ours_rgba->pixels) + y * ours_rgba->pitch,
                      static_cast<std::uint8_t*>(theirs_rgba->pixels) + y * theirs_rgba->pitch,
                      static_cast<std::size_t>(ours_rgba->w) * 4) != 0;
    }
    EXPECT_EQ(differing, 0);
    for (SDL_Surface* surface : {ours, theirs, ours_rgba, theirs_rgba}) SDL_FreeSurface(surface);
  }
}

// The decoder's allocations are bounded before they are made: within a limit, SDL refuses
// (and counts) any larger block on this thread, and only on this thread.
TEST(SdlImageLoader, AnAllocationLimitRefusesLargerBlocksOnItsThread) {
  const std::size_t mb = 1024 * 1024;
  {
    engine::sdl::AllocationLimit limit(mb);
    void* small = SDL_malloc(mb);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(SDL_malloc(mb + 1), nullptr);
    EXPECT_EQ(SDL_calloc(2, mb), nullptr);
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);  // the product overflows
    EXPECT_EQ(SDL_realloc(small, 2 * mb), nullptr);   // the block stays as it was
    EXPECT_EQ(SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32), nullptr);
    {
      engine::sdl::AllocationLimit inner(4 * mb);  // a looser inner limit keeps the outer one
      EXPECT_EQ(SDL_malloc(2 * mb), nullptr);
      EXPECT_EQ(inner.refused(), 1u);
    }
    bool other_thread = false;
    std::thread([&] {
      void* big = SDL_malloc(8 * mb);
      other_thread = big != nullptr;
      SDL_free(big);
    }).join();
    EXPECT_TRUE(other_thread);
    EXPECT_EQ(limit.refused(), 6u);
    SDL_free(small);
  }
  void* big = SDL_malloc(8 * mb);
  EXPECT_NE(big, nullptr);
  SDL_free(big);
}

// Through the engine: an oversized image is a placeholder of the stated size with one line.
TEST(SdlImageLoader, AnOversizedImageGetsThePlaceholderAndOneLogLine) {
  sdl_tests::TempDir dir;
  dir.write("huge.png", sdl_tests::zeroPng(24000, 24000));
  engine::sdl::SdlBackend::Options options;
  options.size = {64, 64};
  options.asset_root = dir.path();
  options.audio = false;
  std::string error;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(backend, nullptr) << error;
  engine::Platform platform = backend->platform();
  sdl_tests::LogCapture log;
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
  struct Case {
    engine::Size size;
    const char* error;
  };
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
    std::string error;
    EXPECT_EQ(engine::sdl::SdlBackend::create(options, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
