// When a still layer is worth its copy of the output: while the items after the still part
// cover at most half of the output, counted once where they overlap.
#include "engine/sdl/sdl_still_layer_policy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

using engine::sdl::stillLayerWorthTaking;

TEST(StillLayerPolicyTest, AMovingPartOverMostOfTheOutputTakesNoLayer) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> moving;
    bool worth;
  };
  const std::vector<SDL_Rect> particles = {
      {10, 10, 20, 20}, {500, 300, 24, 24}, {900, 700, 16, 16}, {0, 0, 1, 1}};
  // 400 rectangles 300 pixels square, all at nearly the same place: their areas add up to
  // far more than the output, their union is one small corner.
  std::vector<SDL_Rect> piled;
  for (int i = 0; i < 400; ++i) piled.push_back({i % 4, i % 3, 300, 300});
  const Case cases[] = {
      {"nothing moves", {}, true},
      {"a few particles", particles, true},
      {"a full-screen fade", {{0, 0, 1024, 768}}, false},
      {"particles under a full-screen fade", {{0, 0, 1024, 768}, {10, 10, 20, 20}}, false},
      {"a shade larger than the output", {{-50, -50, 2000, 2000}}, false},
      {"the left 40 %", {{0, 0, 410, 768}}, true},
      {"the left 60 %", {{0, 0, 614, 768}}, false},
      {"two halves, each under half", {{0, 0, 400, 768}, {624, 0, 400, 768}}, false},
      {"one small corner, piled up", piled, true},
      {"rectangles outside the output", {{-500, 0, 400, 768}, {1100, 0, 2000, 768}}, true},
      {"empty and negative rectangles", {{0, 0, 0, 768}, {0, 0, 1024, -5}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stillLayerWorthTaking(c.moving, 1024, 768), c.worth) << c.what;
}

TEST(StillLayerPolicyTest, AnEmptyOutputTakesNoLayer) {
  EXPECT_FALSE(stillLayerWorthTaking({}, 0, 768));
  EXPECT_FALSE(stillLayerWorthTaking({}, 1024, 0));
}

// The renderer keeps no layer under a moving part that covers most of the output (a
// translucent fill over everything, as a fade or an overlay's shade draws), and draws the
// same pixels as a renderer drawing every item; without the fill the same frames use one.
TEST(StillLayerPolicyTest, TheRendererTakesNoLayerUnderAFillOverTheWholeOutput) {
  constexpr engine::Size kFrame{1024, 768};
  sdl_tests::LogCapture log;
  std::string error;
  auto cached = sdl_tests::installOffscreen(kFrame, HO_DEFAULT_ASSET_DIR, log, error);
  ASSERT_NE(cached, nullptr) << error;
  engine::sdl::SdlBackend::Options options;
  options.size = kFrame;
  options.asset_root = HO_DEFAULT_ASSET_DIR;
  options.audio = false;
  auto whole = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(whole, nullptr) << error;
  whole->renderer().setStillLayers(false);
  auto samePixels = [&] {
    SDL_Surface* a = cached->surface();
    SDL_Surface* b = whole->surface();
    for (int y = 0; y < a->h; ++y) {
      if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                      static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    }
    return true;
  };
  std::uint64_t frame = 100;
  // Five frames one after another: a background, a particle moving over it and, when
  // `shade` is set, a translucent fill over the whole frame in front of both.
  auto layerFrames = [&](bool shade) {
    int from_layer = 0;
    for (int i = 0; i < 5; ++i) {
      engine::RenderList list;
      list.push(sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768));
      list.push(sdl_tests::imageItem("particle.png", 100.0f + 10.0f * i, 100, 20, 20));
      if (shade) {
        engine::RenderItem fill;
        fill.kind = engine::RenderItem::Kind::Fill;
        fill.center = {512, 384};
        fill.size = kFrame;
        fill.opacity = 128;
        list.push(fill);
      }
      list.setFrame(++frame);
      cached->renderer().render(list, kFrame);
      whole->renderer().render(list, kFrame);
      EXPECT_TRUE(samePixels()) << (shade ? "shaded" : "plain") << " frame " << i;
      if (cached->renderer().stillItemsLastFrame() > 0) ++from_layer;
    }
    frame += 10;  // the next run starts apart from this one
    return from_layer;
  };
  EXPECT_EQ(layerFrames(true), 0);
  EXPECT_EQ(layerFrames(false), 2);  // taken in the third frame, used in the last two
  // The layer taken without the fill serves one frame more: the one that finds the items in
  // front of it covering the output, after which it is let go.
  EXPECT_EQ(layerFrames(true), 1);
  engine::shutdown();
}

}  // namespace
