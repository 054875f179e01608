// Textures follow what is on screen: the level select screen, drawn by the real renderer,
// makes textures for the two cards of its page and not for the eight waiting off screen;
// turning the page makes the next two, and the cards that left are released after a while.
// A screen being left lets go of its textures as soon as it is no longer drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/levelselect/level_screen.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

class ScreenTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend_ = sdl_tests::installOffscreen({1024, 768}, HO_DEFAULT_ASSET_DIR, log_, error);
    ASSERT_NE(backend_, nullptr) << error;
  }
  void TearDown() override { engine::shutdown(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::director().frame(1.0 / 60);
  }
  // Which of the ten cards have a texture now, as a string of 0 and 1 (level 1 first).
  std::string cardsHeld() {
    std::string held;
    for (int level = 1; level <= 10; ++level) {
      char name[32];
      std::snprintf(name, sizeof name, "level%d_screen.png", level);
      held += backend_->renderer().holdsTexture(*engine::textures().get(name)) ? '1' : '0';
    }
    return held;
  }

  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

TEST_F(ScreenTexturesTest, OnlyTheCardsOnScreenHaveTextures) {
  engine::director().runWithScene(Level_Screen::scene());
  frames(2);
  EXPECT_EQ(cardsHeld(), "1100000000");

  // The next-page arrow (design point 950, 70).
  engine::director().queueTouch(engine::TouchPhase::Began, 0, {950, 768 - 70});
  frames(1);
  engine::director().queueTouch(engine::TouchPhase::Ended, 0, {950, 768 - 70});
  frames(36);  // the cards slide for half a second
  EXPECT_EQ(cardsHeld(), "1111000000");
  frames(5 * 60);
  EXPECT_EQ(cardsHeld(), "0011000000");
}

TEST_F(ScreenTexturesTest, AScreenLeftReleasesWhatOnlyItDrewAtTheFadesMidpoint) {
  engine::Director& director = engine::director();
  director.runWithScene(Level_Screen::scene());
  frames(2);
  auto next = engine::Scene::create();
  next->addChild(engine::Sprite::create("level2_screen.png"));  // also on the screen left
  director.replaceScene(std::move(next));
  frames(29);  // the screen left darkens, still drawn
  EXPECT_EQ(cardsHeld(), "1100000000");
  const std::size_t held_before = backend_->renderer().cachedTextures();
  while (director.buildRenderList().items().size() > 2) frames(1);  // past the midpoint
  // Only the card the next screen shows is kept; every other texture went at once.
  EXPECT_EQ(cardsHeld(), "0100000000");
  EXPECT_EQ(backend_->renderer().cachedTextures(), 1u);
  EXPECT_GT(held_before, 2u);
  frames(30);
  EXPECT_FALSE(director.isFading());
  EXPECT_EQ(cardsHeld(), "0100000000");
}

}  // namespace
