// When a still layer is worth its copy of the output: while the items after the still part
// cover at most two thirds of the output, counted once where they overlap.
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
      {"the left 60 %", {{0, 0, 614, 768}}, true},
      {"the left 70 %", {{0, 0, 717, 768}}, false},
      {"two parts, each under half", {{0, 0, 400, 768}, {624, 0, 400, 768}}, false},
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

// A renderer with still layers beside one drawing every item, fed the same lists of a
// background, a particle moving over it and whatever a case adds in front.
class StillLayerRendererTest : public ::testing::Test {
 protected:
  static constexpr engine::Size kFrame{1024, 768};

  void SetUp() override {
    std::string error;
    cached_ = sdl_tests::installOffscreen(kFrame, HO_DEFAULT_ASSET_DIR, log_, error);
    ASSERT_NE(cached_, nullptr) << error;
    engine::sdl::SdlBackend::Options options;
    options.size = kFrame;
    options.asset_root = HO_DEFAULT_ASSET_DIR;
    options.audio = false;
    whole_ = engine::sdl::SdlBackend::create(options, error);
    ASSERT_NE(whole_, nullptr) << error;
    whole_->renderer().setStillLayers(false);
  }
  void TearDown() override {
    engine::shutdown();
    whole_.reset();
  }

  // Draws `frames` frames one after another, the particle moving, with `front` in front of
  // it; each must be the pixels of the same list drawn whole. Returns the frames that took
  // items from the still layer.
  int layerFrames(int frames, const std::vector<engine::RenderItem>& front = {}) {
    int from_layer = 0;
    for (int i = 0; i < frames; ++i) {
      engine::RenderList list;
      list.push(sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768));
      ++frame_;
      list.push(
          sdl_tests::imageItem("particle.png", static_cast<float>(frame_ % 90) * 10, 100, 20, 20));
      for (const engine::RenderItem& item : front) list.push(item);
      list.setFrame(frame_);
      cached_->renderer().render(list, kFrame);
      whole_->renderer().render(list, kFrame);
      EXPECT_TRUE(samePixels()) << "frame " << i;
      if (cached_->renderer().stillItemsLastFrame() > 0) ++from_layer;
    }
    return from_layer;
  }
  // The next frames start apart from the last ones.
  void pause() { frame_ += 10; }
  bool samePixels() const {
    SDL_Surface* a = cached_->surface();
    SDL_Surface* b = whole_->surface();
    for (int y = 0; y < a->h; ++y) {
      if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                      static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    }
    return true;
  }

  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> cached_;
  std::unique_ptr<engine::sdl::SdlBackend> whole_;
  std::uint64_t frame_ = 100;
};

// No layer under a moving part that covers most of the output (a translucent fill over
// everything, as a fade or an overlay's shade draws); without the fill the same frames use
// one.
TEST_F(StillLayerRendererTest, NoLayerIsKeptUnderAFillOverTheWholeOutput) {
  engine::RenderItem shade;
  shade.kind = engine::RenderItem::Kind::Fill;
  shade.center = {512, 384};
  shade.size = kFrame;
  shade.opacity = 128;
  EXPECT_EQ(layerFrames(5, {shade}), 0);
  pause();
  EXPECT_EQ(layerFrames(5), 2);  // taken in the third frame, used in the last two
  // The layer taken without the fill serves one frame more: the one that finds the items in
  // front of it covering the output, after which it is let go.
  EXPECT_EQ(layerFrames(5, {shade}), 1);
}

// A picture first drawn while a layer is held lets the layer go before it is decoded; one
// already made does not.
TEST_F(StillLayerRendererTest, APictureDecodedWhileALayerIsHeldLetsTheLayerGoFirst) {
  const engine::RenderItem star = sdl_tests::imageItem("star_1.png", 700, 400, 120, 120);
  EXPECT_EQ(layerFrames(4), 1);  // taken in the third frame, used in the fourth
  EXPECT_FALSE(cached_->renderer().holdsTexture(*star.texture));
  // The frame that decodes the star still restores the layer, then lets it go; the next one
  // draws whole and takes a layer again, which the third uses.
  EXPECT_EQ(layerFrames(1, {star}), 1);
  EXPECT_TRUE(cached_->renderer().holdsTexture(*star.texture));
  EXPECT_EQ(layerFrames(1, {star}), 0);
  EXPECT_EQ(layerFrames(1, {star}), 1);
  // Drawn again later, the star's texture is there: the layer stays.
  EXPECT_EQ(layerFrames(3, {star}), 3);
}

}  // namespace
