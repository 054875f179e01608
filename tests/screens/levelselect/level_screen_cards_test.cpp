// Level cards and the home button: which cards open their level, with which sound and
// feedback, taps that cover several buttons, and the first press on an uneven window.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "tests/screens/levelselect/level_screen_world.h"

namespace levelselect_testing {
namespace {

struct CardCase {
  const char* what;
  int level;
  int flag;  // the level's unlock flag (ignored for level 1)
  bool opens;
};

void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.what;
}

class CardTap : public LevelScreenTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardTap, OpensOnlyOpenLevelsWithScrollAndADip) {
  const CardCase c = GetParam();
  if (c.level > 1) *progress::unlockGlobal(c.level) = c.flag;
  start();
  // Bring the card's page on screen first.
  for (int p = 0; p < (c.level - 1) / 2; ++p) world_.tapNode(screen_->next_arrow);
  world_.advance(0.6);
  world_.backend().clearEvents();

  const engine::Sprite* card = screen_->level_cards[c.level - 1];
  const ScaleRange scale = tapAndWatch(card, card, 0.3);
  if (c.opens) {
    EXPECT_EQ(effects(), std::vector<std::string>{"Scroll.mp3"});
    EXPECT_EQ(replacements(), std::vector<std::string>{"Level_" + std::to_string(c.level)});
    EXPECT_NEAR(scale.low_x, 0.9f, 1e-4);
  } else {
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(replacements().empty());
    EXPECT_FLOAT_EQ(scale.low_x, 1.0f) << "a locked card does not even dip";
    EXPECT_EQ(card->runningActions(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardTap,
                         ::testing::Values(CardCase{"level 1 with nothing unlocked", 1, 0, true},
                                           CardCase{"level 2 locked", 2, 0, false},
                                           CardCase{"level 2 unlocked", 2, 1, true},
                                           CardCase{"level 5 flag 2 is not open", 5, 2, false},
                                           CardCase{"level 10 unlocked", 10, 1, true},
                                           CardCase{"level 10 locked", 10, 0, false}),
                         [](const ::testing::TestParamInfo<CardCase>& param) {
                           std::string name = param.param.what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(LevelScreenTest, HomeSwellsClicksAndOpensTheTitle) {
  start();
  const ScaleRange scale = tapAndWatch(screen_->home_btn, screen_->home_btn, 0.3);
  EXPECT_NEAR(scale.high_x, 1.2f, 1e-4);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_EQ(replacements(), std::vector<std::string>{"HelloWorld"});
}

TEST_F(LevelScreenTest, SoundOffOpensALevelSilently) {
  start();
  MUSIC = 0;
  world_.tapNode(screen_->level_cards[0]);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_1"});
}

// On a window twice as wide as the design, a button keeps its separate set-up scales until
// its first press and the uniform mean scale (1.5) from then on.
class WideWindow : public LevelScreenTest {
 protected:
  WideWindow() : LevelScreenTest({2048, 768}) {}
};

TEST_F(WideWindow, TheFirstPressGivesButtonsTheUniformMeanScale) {
  LVL2_UNLOCK = 1;
  start();
  struct Press {
    const char* what;
    engine::Sprite* node;
    float peak;  // the feedback's first target
  };
  const std::vector<Press> presses = {
      {"next arrow", screen_->next_arrow, 1.35f},
      {"previous arrow", screen_->prev_arrow, 1.35f},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE(press.what);
    EXPECT_FLOAT_EQ(press.node->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(press.node->scaleY(), 1.0f);
    world_.tapNode(press.node);
    world_.advance(0.1 - 1.0 / 60);  // the end of the first scale-to
    EXPECT_NEAR(press.node->scaleX(), press.peak, 1e-4);
    EXPECT_NEAR(press.node->scaleY(), press.peak, 1e-4);
    world_.advance(0.2);
    EXPECT_FLOAT_EQ(press.node->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(press.node->scaleY(), 1.5f);
  }
  // Levels 1 and 2 went out and came back (page 0 again): their scales are untouched.
  EXPECT_FLOAT_EQ(screen_->level_cards[1]->scaleX(), 2.0f);

  // A card and the home button give the same mean scale, each from its own factor.
  engine::Sprite* card = screen_->level_cards[1];
  ScaleRange scale = tapAndWatch(card, card, 0.3);
  EXPECT_NEAR(scale.low_x, 1.35f, 1e-4);
  EXPECT_FLOAT_EQ(card->scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(card->scaleY(), 1.5f);
}

TEST_F(WideWindow, HomeSwellsToTheMeanScaleOnAnUnevenWindow) {
  start();
  engine::Sprite* home = screen_->home_btn;
  const ScaleRange scale = tapAndWatch(home, home, 0.3);
  // From (2, 1): up to 1.2 × 1.5 on both axes, then down to 1.5.
  EXPECT_NEAR(scale.high_y, 1.8f, 1e-4);
  EXPECT_FLOAT_EQ(scale.low_x, 1.5f);
  EXPECT_FLOAT_EQ(home->scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(home->scaleY(), 1.5f);
}

// An asset folder whose cards are tall and wide enough to reach under the arrows, the home
// button and each other; every other image is missing and drawn as the placeholder.
std::string oversizedCardArt() {
  // One folder per test, since the tests of this binary may run side by side.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string("levelselect_cards_") +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  for (int level = 1; level <= 10; ++level) {
    // A PNG signature and header chunk are all the headless loader reads: 1000 × 700.
    const std::uint8_t png[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                                13,   'I',  'H', 'D', 'R',  0,    0,    0x03, 0xE8, 0, 0,
                                0x02, 0xBC, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    std::ofstream out(dir / ("level" + std::to_string(level) + "_screen.png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png), sizeof png);
  }
  return dir.string();
}

class OversizedCards : public LevelScreenTest {
 protected:
  OversizedCards() : LevelScreenTest({1024, 768}, oversizedCardArt()) {}
  // The images were read when the screen was built; the folder can go.
  ~OversizedCards() override { std::filesystem::remove_all(world_.assetRoot()); }
};

TEST_F(OversizedCards, ATapOnACardAndAnArrowDoesBothArrowFirst) {
  LVL2_UNLOCK = 1;
  start();
  ASSERT_TRUE(screen_->level_cards[1]->boundingBox().containsPoint({950, 70}));
  world_.tapDesign({950, 70});
  EXPECT_EQ(screen_->page, 1);
  EXPECT_EQ(effects(), (std::vector<std::string>{"Button.mp3", "Scroll.mp3"}));
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_2"});
}

TEST_F(OversizedCards, ATapOnALockedCardAndAnArrowOnlyTurns) {
  start();
  world_.tapDesign({950, 70});
  EXPECT_EQ(screen_->page, 1);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_TRUE(replacements().empty());
}

// Home and two open cards under one tap: the screen leaves once, by the first test that
// matched, and survives the tap (a second replacement would end the first fade at once and
// destroy the screen while it still handles the touch).
TEST_F(OversizedCards, ATapThatCoversSeveralWaysOutLeavesOnce) {
  LVL2_UNLOCK = 1;
  start();
  ASSERT_TRUE(screen_->level_cards[0]->boundingBox().containsPoint({512, 70}));
  ASSERT_TRUE(screen_->level_cards[1]->boundingBox().containsPoint({512, 70}));
  world_.tapDesign({512, 70});
  EXPECT_EQ(replacements(), std::vector<std::string>{"HelloWorld"});
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  world_.advance(1.1);
  EXPECT_EQ(world_.layer()->className(), "HelloWorld");

  // Two open cards alone: the first one wins.
  world_.director().replaceScene(Level_Screen::scene());
  world_.advance(1.1);
  screen_ = static_cast<Level_Screen*>(world_.layer());
  world_.backend().clearEvents();
  world_.tapDesign({512, 400});
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_1"});
  EXPECT_EQ(effects(), std::vector<std::string>{"Scroll.mp3"});
}

}  // namespace
}  // namespace levelselect_testing
