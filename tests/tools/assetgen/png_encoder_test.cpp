// PNG files from the generator's encoder: each kind of image it picks decodes, through
// SDL_image, to exactly the pixels it was given.
#include "tools/assetgen/png_encoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

Canvas painted(int w, int h, const std::function<Rgba(int, int)>& colour) {
  Canvas canvas(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) canvas.set(x, y, colour(x, y));
  }
  return canvas;
}

// The file's colour type (IHDR byte 9): 2 RGB, 3 indexed, 6 RGBA.
int colourType(const std::vector<std::uint8_t>& png) {
  // The 8-byte signature and the chunk's 4-byte length and 4-byte type come first, so IHDR data
  // starts at 16 and its byte 9 is at 25.
  return png.size() > 25 ? png[25] : -1;
}

// The decoded pixels in canvas order, or an empty canvas when SDL_image refuses the file.
Canvas decoded(const std::vector<std::uint8_t>& png) {
  // The stream reads straight from `png` without a copy, and the PNG loader leaves it open, so it
  // is closed here whether or not decoding worked.
  SDL_RWops* io = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  SDL_Surface* loaded = IMG_LoadPNG_RW(io);
  SDL_RWclose(io);
  if (loaded == nullptr) return {};
  // Indexed and RGB files are widened to the same R, G, B, A byte order on any platform, so one
  // loop reads all three kinds.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return {};
  Canvas out(rgba->w, rgba->h);
  const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      // Rows are stepped by pitch, which may be larger than width × 4.
      const std::uint8_t* p = bytes + y * rgba->pitch + x * 4;
      out.set(x, y, Rgba{p[0], p[1], p[2], p[3]});
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// A picture and the colour type its file must have; the set covers both sides of the 256-colour
// palette limit, with and without alpha.
struct Case {
  std::string name;
  Canvas canvas;
  int colour_type;
};

std::vector<Case> cases() {
  return {
      {"one pixel",
       painted(1, 1,
               [](int, int) {
                 return Rgba{9, 8, 7, 255};
               }),
       3},
      {"two colours and a hole",
       painted(37, 11,
               [](int x, int y) {
                 // Three RGBA values in all: the clear hole, and one colour at alpha 255 and at
                 // 128. An indexed file must therefore carry alpha too.
                 return (x + y) % 5 == 0
                            ? Rgba{0, 0, 0, 0}
                            : Rgba{200, 30, 40, static_cast<std::uint8_t>(x < 20 ? 255 : 128)};
               }),
       3},
      {"exactly 256 colours",
       painted(16, 16,
               [](int x, int y) {
                 // x and y run from 0 to 15, giving 16 × 16 distinct pairs with a top value of
                 // 240: a palette filled to its last entry.
                 return Rgba{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                             77, 255};
               }),
       3},
      {"257 opaque colours",
       painted(257, 3,
               [](int x, int y) {
                 // The cast wraps x = 256 to 0, a repeated colour in rows 1 and 2; only the
                 // special pixel in row 0 adds the 257th, one too many for a palette.
                 return y == 0 && x == 256 ? Rgba{1, 2, 3, 255}
                                           : Rgba{static_cast<std::uint8_t>(x), 5, 6, 255};
               }),
       2},
      {"opaque gradient",
       painted(300, 200,
               [](int x, int y) {
                 return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255};
               }),
       2},
      {"translucent gradient",
       painted(300, 50,
               [](int x, int y) {
                 // y stops at 49, so blue reaches 245 without wrapping and alpha falls from 255 to
                 // 206.
                 return Rgba{static_cast<std::uint8_t>(x), 60, static_cast<std::uint8_t>(y * 5),
                             static_cast<std::uint8_t>(255 - y)};
               }),
       6},
  };
}

class PngEncoderTest : public ::testing::Test {
 protected:
  // IMG_Init returns the formats that are ready, so the PNG bit is tested; a failure here keeps
  // the test body from running.
  void SetUp() override { ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0); }
  void TearDown() override { IMG_Quit(); }
};

TEST_F(PngEncoderTest, EachKindOfImageDecodesToItsExactPixels) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> png = assetgen::encodePng(c.canvas);
    EXPECT_EQ(colourType(png), c.colour_type);
    const Canvas back = decoded(png);
    // A refused file comes back as an empty canvas and stops here, before the pixel comparison.
    ASSERT_EQ(back.width(), c.canvas.width());
    ASSERT_EQ(back.height(), c.canvas.height());
    EXPECT_EQ(back.pixels(), c.canvas.pixels());
  }
}

TEST_F(PngEncoderTest, TheSamePixelsGiveTheSameBytes) {
  for (const Case& c : cases()) {
    EXPECT_EQ(assetgen::encodePng(c.canvas), assetgen::encodePng(Canvas(c.canvas))) << c.name;
  }
}

TEST_F(PngEncoderTest, FlatArtIsSmallerThanItsRawPixels) {
  // Two colours over a large area: a palette and deflate leave a small fraction.
  const Canvas flat = painted(512, 512, [](int x, int) {
    // The limit below is 262144 / 100 = 2621 bytes, against 1048576 bytes of raw RGBA.
    return x < 256 ? Rgba{250, 200, 40, 255} : Rgba{60, 120, 220, 255};
  });
  EXPECT_LT(assetgen::encodePng(flat).size(), 512u * 512u / 100u);
}

}  // namespace
