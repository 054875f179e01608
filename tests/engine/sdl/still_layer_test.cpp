// The still layer draws the same pixels as drawing every item: the game's title and level
// select, drawn by the software renderer frame after frame (particles, the pulsing play
// button, the entrance, a fade to the next screen, a page of cards sliding), with the frame
// presented scaled into a larger output, against a second renderer drawing each frame
// whole, compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "screens/levelselect/level_screen.h"
#include "screens/title/hello_world.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

class StillLayerTest : public ::testing::Test {
 protected:
  static constexpr engine::Size kFrame{1024, 768};
  static constexpr engine::Size kOutput{1600, 1000};
  static constexpr SDL_Rect kArea{133, 0, 1333, 1000};  // 4:3, centred between bars

  void SetUp() override {
    std::string error;
    cached_ = sdl_tests::installOffscreen(kOutput, HO_DEFAULT_ASSET_DIR, log_, error);
    ASSERT_NE(cached_, nullptr) << error;
    engine::director().setWindowSize(kFrame);
    engine::sdl::SdlBackend::Options options;
    options.size = kOutput;
    options.asset_root = HO_DEFAULT_ASSET_DIR;
    options.audio = false;
    whole_ = engine::sdl::SdlBackend::create(options, error);
    ASSERT_NE(whole_, nullptr) << error;
    whole_->renderer().setStillLayers(false);
    for (engine::sdl::SdlBackend* b : {cached_.get(), whole_.get()})
      b->renderer().setPresentation(kArea);
  }
  void TearDown() override {
    engine::shutdown();
    whole_.reset();
  }

  // Runs `n` frames; after each, the frame the director drew (or kept) must be the pixels
  // of the same list drawn whole. Counts the frames that took items from the still layer.
  void framesMatch(int n, const char* what) {
    for (int i = 0; i < n; ++i) {
      engine::director().frame(1.0 / 60);
      whole_->renderer().render(engine::director().buildRenderList(), kFrame);
      if (cached_->renderer().stillItemsLastFrame() > 0) ++frames_from_layer_;
      ASSERT_TRUE(samePixels()) << what << ", frame " << i;
    }
  }
  bool samePixels() const {
    SDL_Surface* a = cached_->surface();
    SDL_Surface* b = whole_->surface();
    for (int y = 0; y < a->h; ++y) {
      const auto* row_a = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
      const auto* row_b = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
      if (std::memcmp(row_a, row_b, static_cast<std::size_t>(a->w) * 4) != 0) return false;
    }
    return true;
  }
  // A touch at a design point (origin top left), pressed and let go a frame later.
  void tap(engine::Point design) {
    const engine::Point at{design.x, kFrame.height - design.y};
    engine::director().queueTouch(engine::TouchPhase::Began, 0, at);
    framesMatch(1, "pressed");
    engine::director().queueTouch(engine::TouchPhase::Ended, 0, at);
  }

  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> cached_;
  std::unique_ptr<engine::sdl::SdlBackend> whole_;
  int frames_from_layer_ = 0;
};

TEST_F(StillLayerTest, TitleAndLevelSelectDrawTheSamePixelsAsDrawingEverything) {
  engine::director().runWithScene(HelloWorld::scene());
  framesMatch(150, "title: entrance, particles, pulsing button");
  const int title_frames = frames_from_layer_;
  EXPECT_GT(title_frames, 60);  // most of the title's frames come from the layer

  tap({760, 309});  // play
  for (int i = 0; i < 60 && !engine::director().isFading(); ++i) framesMatch(1, "play let go");
  ASSERT_TRUE(engine::director().isFading());
  framesMatch(90, "fade to level select");
  EXPECT_FALSE(engine::director().isFading());
  framesMatch(60, "level select");
  EXPECT_GT(frames_from_layer_, title_frames + 30);

  tap({950, 70});  // next page: the cards slide under the arrows
  framesMatch(90, "page turned");
}

// A screen whose leading items change while the layer stands: the level select screen
// started on its own, the output's presentation moved, and a redraw of an unchanged list.
TEST_F(StillLayerTest, ALayerThatNoLongerFitsIsNotUsed) {
  engine::director().runWithScene(Level_Screen::scene());
  framesMatch(30, "level select");
  EXPECT_GT(frames_from_layer_, 0);
  const SDL_Rect moved{0, 100, 1200, 900};
  for (engine::sdl::SdlBackend* b : {cached_.get(), whole_.get()})
    b->renderer().setPresentation(moved);
  engine::director().requestRedraw();
  framesMatch(1, "presentation moved");
  EXPECT_EQ(cached_->renderer().stillItemsLastFrame(), 0u);
  framesMatch(30, "after the move");
  engine::director().requestRedraw();
  framesMatch(1, "redrawn unchanged");
}

// An idle screen drawn once a second, or one frame drawn over and over, keeps no layer (it
// would gain nothing and hold a copy of the output); frames drawn one after another do.
TEST_F(StillLayerTest, OnlyFramesDrawnOneAfterAnotherKeepALayer) {
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  auto frameAt = [&](std::uint64_t frame, float x) {
    engine::RenderList list;
    list.push(sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768));
    list.push(sdl_tests::imageItem("particle.png", x, 100, 20, 20));
    list.setFrame(frame);
    renderer.render(list, kFrame);
    whole_->renderer().render(list, kFrame);
    EXPECT_TRUE(samePixels()) << "frame " << frame;
    return renderer.stillItemsLastFrame();
  };
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(frameAt(60 * i, 10.0f * i), 0u) << "once a second";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frameAt(1000, 50), 0u) << "the same frame again";
  const std::size_t expected[] = {0, 0, 0, 1, 1};  // taken in the third frame, used after
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frameAt(2000 + i, 10.0f * i), expected[i]) << i;
}

}  // namespace
