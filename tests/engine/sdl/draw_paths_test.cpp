// The renderer's cheaper paths draw what the plain path draws: opaque images copied without
// blending and images of one colour filled as rectangles give the same pixels as blending
// every image as a texture (to within the rounding of the blend), for the game's own
// pictures too. Quads outside the frame make no texture, and a frame presented scaled into
// part of the output leaves the rest black.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_cache_age.h"
#include "engine/sdl/sdl_image_traits.h"
#include "engine/texture_cache.h"
#include "tests/support/sdl/sdl_test_support.h"

using engine::RenderItem;
using engine::RenderList;
using sdl_tests::imageItem;
using sdl_tests::Pixel;

namespace {

// With the 60 by 40 picture the channels peak at 59 * 4 = 236 and 39 * 6 = 234, so they never wrap
// and each pixel has its own colour. A shifted or flipped draw therefore shows up in the
// comparison.
SDL_Color gradient(int x, int y) {
  return {static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 6), 128, 255};
}
// Alpha is 0 at the top left corner and wraps past 255 further on, so this image is neither opaque
// nor of one colour. It serves mainly as an uneven backdrop under the image being tested.
SDL_Color speckled(int x, int y) {
  return {200, static_cast<Uint8>(x * 5), 40, static_cast<Uint8>((x * 7 + y * 13) % 256)};
}

// Gives each test its own directory of images and an offscreen renderer. The images differ in what
// the cheaper paths look at: opaque with many colours, mixed alpha, and one colour either opaque
// or translucent.
class DrawPathsTest : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 160;

  void SetUp() override {
    dir_.write("picture.png", sdl_tests::patternPng(60, 40, gradient));
    dir_.write("speckled.png", sdl_tests::patternPng(30, 30, speckled));
    dir_.write("shade.png", sdl_tests::solidPng(50, 50, 0, 0, 0, 128));
    dir_.write("solid.png", sdl_tests::solidPng(20, 20, 200, 40, 40, 255));
    dir_.write("glow.png", sdl_tests::solidPng(20, 20, 40, 80, 200, 90));
    for (const char* name : {"BG1.png", "tranceparant.png", "pause_frame.png"}) {
      std::filesystem::copy_file(std::string(HO_ASSET_DIR) + "/" + name, dir_.file(name));
    }
    std::string error;
    backend_ = sdl_tests::installOffscreen({kW, kH}, dir_.path(), log_, error);
    // A fatal failure here makes the test framework skip the test body, so the tests can use
    // backend_ without checking it.
    ASSERT_NE(backend_, nullptr) << error;
  }
  // Runs before the fixture's members are destroyed, so the engine shuts down while backend_ still
  // exists.
  void TearDown() override { engine::shutdown(); }

  // The frame's pixels, drawn with the fast paths on or off.
  std::vector<Pixel> draw(const RenderList& list, bool fast) {
    // Both modes are set explicitly on one renderer, so the result does not depend on which mode
    // was drawn before.
    backend_->renderer().setFastPaths(fast);
    backend_->renderer().render(list, {kW, kH});
    std::vector<Pixel> pixels;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) pixels.push_back(sdl_tests::pixelAt(backend_->surface(), x, y));
    }
    return pixels;
  }
  // Takes y counted upwards from the bottom, as the items' positions are, while surface rows count
  // down from the top: y = 80 reads row 160 - 1 - 80 = 79.
  Pixel at(int x, int y) { return sdl_tests::pixelAt(backend_->surface(), x, kH - 1 - y); }

  sdl_tests::TempDir dir_;
  sdl_tests::LogCapture log_;
  // Declared last and so destroyed first, before the log and the directory that were given to it.
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

// Draws one list twice on the same renderer, plain and then fast, and compares the two frames
// pixel by pixel. New drawing shortcuts belong here as another case, over a backdrop that would
// reveal a wrong blend.
TEST_F(DrawPathsTest, FastPathsDrawTheSamePixelsAsBlending) {
  struct Case {
    const char* what;
    std::function<void(RenderList&)> build;
  };
  const Case cases[] = {
      {"opaque picture, full opacity",
       [&](RenderList& l) { l.push(imageItem("picture.png", 120, 80, 60, 40)); }},
      {"opaque picture scaled over another",
       [&](RenderList& l) {
         l.push(imageItem("speckled.png", 100, 80, 90, 90));
         // The picture spans x 45 to 195 and y 30 to 130, which hides the whole speckled square
         // (55 to 145, 35 to 125). Any speckle showing through would be a difference.
         l.push(imageItem("picture.png", 120, 80, 150, 100));
       }},
      {"opaque picture, translucent and tinted",
       [&](RenderList& l) {
         l.push(imageItem("speckled.png", 120, 80, 90, 90));
         RenderItem item = imageItem("picture.png", 120, 80, 60, 40);
         // The file is opaque but the item is not, so copying without blending would wipe out the
         // speckles underneath.
         item.opacity = 140;
         item.color = {255, 128, 0};
         l.push(item);
       }},
      {"opaque picture flipped",
       [&](RenderList& l) { l.push(imageItem("picture.png", 120, 80, -60, -40)); }},
      {"shade of one translucent colour",
       [&](RenderList& l) {
         l.push(imageItem("picture.png", 120, 80, 240, 160));
         l.push(imageItem("shade.png", 120, 80, 240, 160));
       }},
      {"shade faded and tinted",
       [&](RenderList& l) {
         l.push(imageItem("picture.png", 120, 80, 240, 160));
         RenderItem shade = imageItem("shade.png", 100, 70, 130, 90);
         // The item's opacity comes on top of the image's own alpha of 128, so a fill that used
         // only one of the two would be too dark.
         shade.opacity = 100;
         shade.color = {0, 255, 255};
         l.push(shade);
       }},
      {"solid colour, tinted",
       [&](RenderList& l) {
         l.push(imageItem("speckled.png", 120, 80, 90, 90));
         // The odd size puts the edges on half pixels: x runs from 97.5 to 142.5 and y from 63.5
         // to 96.5. A filled rectangle must round these to the same pixels as the textured quad,
         // or a whole row or column differs.
         RenderItem item = imageItem("solid.png", 120, 80, 45, 33);
         item.color = {128, 255, 64};
         l.push(item);
       }},
      {"one colour added as light",
       [&](RenderList& l) {
         l.push(imageItem("picture.png", 120, 80, 240, 160));
         RenderItem item = imageItem("glow.png", 90, 60, 40, 40);
         // The backdrop keeps its full strength and the glow is added to it, so a fill using
         // ordinary alpha blending would darken the picture.
         item.blend_dst = engine::kBlendOne;
         item.opacity = 200;
         l.push(item);
       }},
      {"one colour turned",
       [&](RenderList& l) {
         l.push(imageItem("picture.png", 120, 80, 240, 160));
         RenderItem item = imageItem("solid.png", 120, 80, 40, 40);
         // A turned square has slanted edges, which an upright filled rectangle cannot reproduce.
         item.rotation = 30;
         l.push(item);
       }},
      {"the game's picture under its pause shade and frame",
       [&](RenderList& l) {
         l.push(imageItem("BG1.png", 120, 80, 240, 160));
         l.push(imageItem("tranceparant.png", 120, 80, 240, 160));
         // Three layers in one list let the rounding differences of each blend add up, and the
         // total must still stay within the limit.
         l.push(imageItem("pause_frame.png", 120, 80, 120, 100));
       }},
  };
  for (const Case& c : cases) {
    RenderList list;
    c.build(list);
    const std::vector<Pixel> plain = draw(list, false);
    const std::vector<Pixel> fast = draw(list, true);
    int differ = 0, worst = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // Takes the largest gap among red, green and blue; alpha is not compared.
      const int d = std::max({std::abs(plain[i].r - fast[i].r), std::abs(plain[i].g - fast[i].g),
                              std::abs(plain[i].b - fast[i].b)});
      differ += d > 0 ? 1 : 0;
      worst = std::max(worst, d);
    }
    // A gap of 2 levels out of 255 is allowed for rounding. The count of differing pixels only
    // goes into the message.
    EXPECT_LE(worst, 2) << c.what << ": " << differ << " pixels differ";
  }
}

TEST_F(DrawPathsTest, PixelTraitsAreReadFromEveryFormat) {
  struct Case {
    const char* what;
    SDL_Surface* surface;
    bool opaque, uniform;
  };
  auto rgba = [](int w, int h, std::function<SDL_Color(int, int)> pixel) {
    const std::vector<std::uint8_t> png = sdl_tests::patternPng(w, h, pixel);
    // The stream reads the bytes in place without copying them. The image is fully decoded and the
    // stream closed before this returns, so the local vector may then go.
    return IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  };
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 1, 2, 3));
  SDL_Surface* xrgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
  // This format has no alpha, and its spare byte is left at 0. Reading that byte as alpha would
  // make the surface look transparent, while the case expects it to be opaque.
  SDL_FillRect(xrgb, nullptr, SDL_MapRGB(xrgb->format, 1, 2, 3));
  // The sixth pixel of the first row differs by one level of blue, the smallest difference there
  // can be.
  static_cast<Uint32*>(xrgb->pixels)[5] = SDL_MapRGB(xrgb->format, 1, 2, 4);
  SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[2] = {{10, 20, 30, 255}, {90, 80, 70, 255}};
  SDL_SetPaletteColors(palette->format->palette, colours, 0, 2);
  // New surfaces start zeroed, so the other pixels use colour 0 and only this one, in the second
  // row, uses colour 1.
  static_cast<Uint8*>(palette->pixels)[9] = 1;
  const Case cases[] = {
      {"gradient", rgba(16, 16, gradient), true, false},
      {"one pixel transparent",
       rgba(16, 16,
            [](int x, int y) {
              // Only the last pixel is transparent, so a scan that stops early misses it. The
              // colour is the same throughout, which shows that a difference in alpha alone also
              // makes an image not uniform.
              return SDL_Color{9, 9, 9, Uint8(x == 15 && y == 15 ? 0 : 255)};
            }),
       false, false},
      {"translucent shade",
       rgba(16, 16,
            [](int, int) {
              return SDL_Color{0, 0, 0, 128};
            }),
       false, true},
      {"one colour, the last pixel off",
       rgba(16, 16,
            [](int x, int y) {
              // In a 16 by 16 image x + y reaches 30 only at the last pixel, 15,15.
              return SDL_Color{Uint8(x + y == 30 ? 1 : 0), 0, 0, 255};
            }),
       true, false},
      {"RGB without alpha", rgb, true, true},
      {"32-bit without alpha, one pixel off", xrgb, true, false},
      {"palette of two colours", palette, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.surface, nullptr) << c.what;
    const engine::sdl::ImageTraits traits = engine::sdl::examinePixels(c.surface);
    EXPECT_EQ(traits.opaque, c.opaque) << c.what;
    EXPECT_EQ(traits.uniform, c.uniform) << c.what;
    SDL_FreeSurface(c.surface);
  }
  const engine::sdl::ImageTraits shade = engine::sdl::examinePixels(rgba(4, 4, [](int, int) {
    return SDL_Color{5, 6, 7, 128};
  }));
  // Red and blue have different values, so swapped channels would be noticed.
  EXPECT_EQ(shade.colour.r, 5);
  EXPECT_EQ(shade.colour.b, 7);
  EXPECT_EQ(shade.colour.a, 128);
}

TEST_F(DrawPathsTest, QuadsOutsideTheFrameMakeNoTexture) {
  const RenderItem inside = imageItem("picture.png", 120, 80, 60, 40);
  // Spans x 250 to 310, wholly past the frame's right edge at 240.
  const RenderItem beside = imageItem("speckled.png", kW + 40, 80, 60, 40);  // off to the right
  // Spans x 239 to 259, so only column 239 is inside.
  const RenderItem grazing = imageItem("solid.png", kW + 9, 80, 20, 20);     // one column in
  // Upright, this spans y 162 to 182 and misses the frame, whose top is at 160. Turned by 45
  // degrees, its half diagonal of about 14.1 brings the lowest corner down to about 157.9.
  const RenderItem turned = imageItem("glow.png", 120, kH + 12, 20, 20);     // its corner dips in
  RenderItem turned_copy = turned;
  turned_copy.rotation = 45;
  RenderList list;
  for (const RenderItem& item : {inside, beside, grazing, turned, turned_copy}) list.push(item);
  backend_->renderer().render(list, {kW, kH});
  EXPECT_TRUE(backend_->renderer().holdsTexture(*inside.texture));
  EXPECT_FALSE(backend_->renderer().holdsTexture(*beside.texture));
  EXPECT_TRUE(backend_->renderer().holdsTexture(*grazing.texture));
  EXPECT_TRUE(backend_->renderer().holdsTexture(*turned.texture));  // for the turned copy
  // Five items but three textures: the picture, the grazing square and the glow, which both its
  // items share.
  EXPECT_EQ(backend_->renderer().cachedTextures(), 3u);
}

TEST_F(DrawPathsTest, TexturesUnusedForTwoSecondsOfFramesAreReleased) {
  RenderList list;
  list.push(imageItem("picture.png", 120, 80, 60, 40));
  list.setFrame(10);
  backend_->renderer().render(list, {kW, kH});
  RenderList other;
  other.push(imageItem("solid.png", 120, 80, 60, 40));
  // Frames that were not drawn count too: the next drawn frame is 3 s of frames later.
  other.setFrame(10 + engine::sdl::CacheAge::kUnusedFrames + 60);
  // Only the second render since the picture was drawn, so its age must come from the lists' frame
  // numbers and not from a count of renders.
  backend_->renderer().render(other, {kW, kH});
  EXPECT_FALSE(backend_->renderer().holdsTexture(*list.items()[0].texture));
  EXPECT_TRUE(backend_->renderer().holdsTexture(*other.items()[0].texture));
  // It comes back when drawn again.
  list.setFrame(other.frame() + 1);
  backend_->renderer().render(list, {kW, kH});
  // The picture covers surface columns 90 to 149 and rows 60 to 99. The point read is column 120,
  // row 79, which is image pixel 30,19 with a green of 114.
  EXPECT_EQ(at(120, 80).g, gradient(30, 19).g);
}

TEST_F(DrawPathsTest, AScaledPresentationKeepsTheBarsBlack) {
  // A 120 × 80 frame shown at twice its size, 0 px from the left and 0 px from the top of a
  // 240 × 160 output would fill it; shown at 1.5× in the middle it leaves bars all round.
  const SDL_Rect area{30, 20, 180, 120};
  backend_->renderer().setPresentation(area);
  RenderList list;
  list.push(imageItem("solid.png", 60, 40, 120, 80));     // the whole frame
  // Spans y 60 to 140 in a frame 80 high. Unclipped, the upper 60 units would reach 90 output
  // pixels above the frame and paint over the top bar.
  list.push(imageItem("picture.png", 60, 100, 120, 80));  // mostly above the frame: clipped
  backend_->renderer().render(list, {120, 80});
  SDL_Surface* out = backend_->surface();
  const Pixel centre = sdl_tests::pixelAt(out, 120, 80);
  EXPECT_EQ(centre.r, 200);
  EXPECT_EQ(centre.g, 40);
  // The first four points lie one pixel outside each side of the area, whose columns are 30 to 209
  // and rows 20 to 139; the last two are corners of the output.
  for (auto [x, y] : {std::pair{29, 80}, {210, 80}, {120, 19}, {120, 140}, {0, 0}, {239, 159}}) {
    const Pixel p = sdl_tests::pixelAt(out, x, y);
    EXPECT_EQ(p.r + p.g + p.b, 0) << "bar pixel " << x << "," << y;
  }
  // Opposite corners of the area, just inside it, show that the frame fills it right to the edge.
  for (auto [x, y] : {std::pair{30, 20}, {209, 139}}) {
    const Pixel p = sdl_tests::pixelAt(out, x, y);
    EXPECT_GT(p.r + p.g + p.b, 0) << "frame pixel " << x << "," << y;
  }
  backend_->renderer().setPresentation({0, 0, 0, 0});
}

}  // namespace
