// The SDL renderer draws a render list onto an offscreen XRGB8888 surface: images where the
// list places them (y flipped from the list's bottom-left origin), with opacity, tint and
// blend function; fills; text; and the checker image for anything that did not load.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/texture_cache.h"
#include "tests/support/sdl/sdl_test_support.h"

using engine::RenderItem;
using engine::RenderList;
using sdl_tests::imageItem;
using sdl_tests::Pixel;

namespace {

// Each test gets its own asset folder and an offscreen backend reading from it. Tests draw with
// `draw` and read pixels back in the list's coordinates with `at`.
class SdlRendererTest : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 100;

  void SetUp() override {
    // Pictures of a single colour keep that colour when scaled, so tests can draw them at other
    // sizes and still compare exactly.
    dir_.write("red.png", sdl_tests::solidPng(10, 10, 255, 0, 0));
    dir_.write("white.png", sdl_tests::solidPng(10, 10, 255, 255, 255));
    dir_.write("blue.png", sdl_tests::solidPng(10, 10, 0, 0, 255));
    // Three ways to be unreadable: no bytes, bytes that are no image, and a PNG cut in half whose
    // header is still whole. The last is the only one whose size can be learned.
    dir_.write("empty.png", std::string());
    dir_.write("text.png", std::string("this is not an image"));
    const auto png = sdl_tests::solidPng(64, 64, 0, 255, 0);
    dir_.write("truncated.png",
               std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
    std::string error;
    backend_ = sdl_tests::installOffscreen({kW, kH}, dir_.path(), log_, error);
    ASSERT_NE(backend_, nullptr) << error;
  }
  void TearDown() override { engine::shutdown(); }

  // The items are drawn in the order given, so later ones cover or blend with earlier ones.
  void draw(std::initializer_list<RenderItem> items) {
    RenderList list;
    for (const RenderItem& item : items) list.push(item);
    backend_->renderer().render(list, {kW, kH});
  }
  // Pixel at list coordinates (origin bottom left).
  Pixel at(int x, int y) { return sdl_tests::pixelAt(backend_->surface(), x, kH - 1 - y); }

  // Declared first and so destroyed last: the folder outlives the backend that reads from it.
  sdl_tests::TempDir dir_;
  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

TEST_F(SdlRendererTest, RedQuadLandsWhereTheListSays) {
  // Centre (50, 30), 20 × 20: covers x 40..59 and list y 20..39.
  draw({imageItem("red.png", 50, 30, 20, 20)});
  // The centre, then two opposite corners, which pin down the size as well as the place.
  EXPECT_EQ(at(50, 30).r, 255);
  EXPECT_EQ(at(50, 30).g, 0);
  EXPECT_EQ(at(40, 20).r, 255);
  EXPECT_EQ(at(59, 39).r, 255);
  // One pixel beyond each of the four edges, and (50, 69), where the quad's centre would land if y
  // were not flipped: 99 - 30 = 69.
  for (auto [x, y] : {std::pair{39, 30}, {60, 30}, {50, 19}, {50, 40}, {50, 69}}) {
    EXPECT_EQ(at(x, y).r, 0) << "outside the quad at " << x << "," << y;
  }
}

TEST_F(SdlRendererTest, OpacityTintAndBlendFunctions) {
  RenderItem half = imageItem("red.png", 20, 50, 20, 20);
  // Over black, red becomes 255 × 128 / 255 = 128. The check allows 2 either way for rounding in
  // the blend.
  half.opacity = 128;
  RenderItem tinted = imageItem("white.png", 60, 50, 20, 20);
  // The tint multiplies each channel, so a white picture takes on exactly the tint colour.
  tinted.color = {0, 255, 0};
  RenderItem blue = imageItem("blue.png", 100, 50, 20, 20);
  RenderItem added = imageItem("red.png", 100, 50, 20, 20);
  added.blend_dst = engine::kBlendOne;  // additive: red on blue gives magenta
  // The same pair as before but with the default blend function, to show that the magenta comes
  // from `blend_dst` and not from the drawing order.
  RenderItem blue2 = imageItem("blue.png", 140, 50, 20, 20);
  RenderItem covered = imageItem("red.png", 140, 50, 20, 20);  // ordinary blending covers
  draw({half, tinted, blue, added, blue2, covered});

  EXPECT_NEAR(at(20, 50).r, 128, 2);
  const Pixel green = at(60, 50);
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.b, 0);
  const Pixel magenta = at(100, 50);
  EXPECT_EQ(magenta.r, 255);
  EXPECT_EQ(magenta.b, 255);
  const Pixel red = at(140, 50);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.b, 0);
}

TEST_F(SdlRendererTest, FillsFadeWhatIsBelow) {
  RenderItem fill;
  fill.kind = RenderItem::Kind::Fill;
  // Centred at (100, 50) and as large as the surface, so the fill covers all of it.
  fill.center = {kW / 2.0f, kH / 2.0f};
  fill.size = {kW, kH};
  fill.color = {0, 0, 0};
  fill.opacity = 128;
  draw({imageItem("white.png", 50, 50, 40, 40), fill});
  // Black at opacity 128 leaves 127/255 of the white below, which is 127. At 255, in the second
  // draw, nothing of it is left.
  EXPECT_NEAR(at(50, 50).r, 127, 2);
  fill.opacity = 255;
  draw({imageItem("white.png", 50, 50, 40, 40), fill});
  EXPECT_EQ(at(50, 50).r, 0);
}

TEST_F(SdlRendererTest, UnreadableImagesDrawTheCheckerAndLogOnce) {
  for (const char* name : {"missing.png", "empty.png", "text.png", "truncated.png"}) {
    // Cleared for each name, so the counts below belong to this image alone.
    log_.lines.clear();
    const engine::Texture* texture = engine::textures().get(name);
    // A whole header gives the size; the pixels that fail show when it is first drawn.
    const bool sized = std::string(name) == "truncated.png";
    // A placeholder is known to be bad as soon as it is looked up, and its log line comes then.
    // The truncated file passes that step with its real size of 64 and logs nothing yet.
    EXPECT_EQ(texture->placeholder, !sized) << name;
    EXPECT_EQ(texture->size.width, sized ? 64 : engine::kPlaceholderImageSize) << name;
    EXPECT_EQ(log_.lines.size(), sized ? 0u : 1u) << name;
    // Drawn at 64 × 64 from (0, 0): the checker's first cell (top left) is magenta, the
    // next one black.
    for (int frame = 0; frame < 2; ++frame) draw({imageItem(name, 32, kH - 32, 64, 64)});
    // Still one line after two frames: the truncated image adds its line at the first draw only,
    // and the others add none beyond the one from the lookup.
    EXPECT_EQ(log_.lines.size(), 1u) << name;
    // These are surface coordinates, counted from the top left, unlike those of `at`. The image
    // covers surface rows 0 to 63, so both points lie in its top row of cells.
    const Pixel first = sdl_tests::pixelAt(backend_->surface(), 2, 2);
    const Pixel second = sdl_tests::pixelAt(backend_->surface(), 10, 2);
    EXPECT_EQ(first.r, 255) << name;
    EXPECT_EQ(first.b, 255) << name;
    EXPECT_EQ(second.r, 0) << name;
  }
}

TEST_F(SdlRendererTest, NamesOutsideTheAssetFolderAreRefused) {
  // One name climbs out by a parent step, the other is an absolute path. Either way the caller
  // gets a placeholder texture and not null.
  for (const char* name : {"../red.png", "/etc/passwd"}) {
    log_.lines.clear();
    EXPECT_TRUE(engine::textures().get(name)->placeholder) << name;
    EXPECT_EQ(log_.count("refused"), 1) << name;
  }
}

TEST_F(SdlRendererTest, RebuildDropsTexturesAndDrawsThemAgain) {
  draw({imageItem("red.png", 50, 50, 20, 20)});
  EXPECT_EQ(backend_->renderer().cachedTextures(), 1u);
  backend_->renderer().rebuild(engine::GraphicsStep::ReloadTextures);
  EXPECT_EQ(backend_->renderer().cachedTextures(), 0u);
  // The second draw has to make the texture anew from its file, as the cache was just seen to be
  // empty.
  draw({imageItem("red.png", 50, 50, 20, 20)});
  EXPECT_EQ(at(50, 50).r, 255);
}

TEST_F(SdlRendererTest, TextIsDrawnInsideItsBoxInItsColour) {
  const std::string text = "MMMM";
  const std::string font = "any font";
  RenderItem item;
  item.kind = RenderItem::Kind::Text;
  // The item keeps pointers, so the strings must be named variables that live until the draw is
  // done.
  item.text = &text;
  item.font = &font;
  item.font_size = 30;
  item.color = {255, 255, 0};
  // The box is measured by the backend that draws the text, so the test checks that measuring and
  // drawing agree.
  const engine::Size box = backend_->fontMetrics().measureText(text, font, 30);
  ASSERT_GT(box.width, 30);
  item.size = box;
  item.center = {100, 50};
  draw({item});
  int lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Pixel p = at(x, y);
      // A margin of one pixel allows for halves lost when the box is centred.
      const bool inside =
          std::abs(x - 100) <= box.width / 2 + 1 && std::abs(y - 50) <= box.height / 2 + 1;
      if (p.r > 0 || p.g > 0) (inside ? lit_inside : lit_outside)++;
      if (p.g > 200) {
        EXPECT_GT(p.r, 200);  // yellow, never white-blue
      }
      // Yellow has no blue, so even the dimmed edges of the letters must show none.
      EXPECT_EQ(p.b, 0);
    }
  }
  // Without a minimum, text that was not drawn at all would pass the other checks.
  EXPECT_GT(lit_inside, 100);
  EXPECT_EQ(lit_outside, 0);
}

TEST_F(SdlRendererTest, WindowTargetDrawsAndSavesAScreenshot) {
  engine::sdl::SdlBackend::Options options;
  options.target = engine::sdl::SdlBackend::Target::Window;
  options.size = {kW, kH};
  options.asset_root = dir_.path();
  options.audio = false;
  std::string error;
  // A second backend beside the fixture's, which stays the installed one and later reads the
  // screenshot's header back.
  auto window = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_NE(window->window(), nullptr);
  RenderList list;
  list.push(imageItem("red.png", 50, 30, 20, 20));
  window->renderer().render(list, {kW, kH});
  ASSERT_TRUE(window->savePng(dir_.file("shot.png"), error)) << error;
  engine::Size size;
  EXPECT_EQ(backend_->images().imageSize(dir_.file("shot.png"), size), engine::ImageRead::Ok);
  EXPECT_EQ(size.width, kW);
}

}  // namespace
