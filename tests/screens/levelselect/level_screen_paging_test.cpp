// Page turns: the arrows' sounds and opacities, the ends of the page range, the linear card
// moves and cards caught in motion.
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "tests/screens/levelselect/level_screen_world.h"

namespace levelselect_testing {
namespace {

using Cards = std::vector<float>;

// The card positions with page p shown.
Cards cardsAtPage(int p) {
  Cards xs(10, 2024);
  for (int level = 1; level <= 2 * p; ++level) xs[level - 1] = -1024;
  xs[2 * p] = 280;
  xs[2 * p + 1] = 750;
  return xs;
}

TEST_F(LevelScreenTest, WalkingForwardAndBackThroughAllPages) {
  start();
  struct Step {
    bool forward;
    int page;
    int prev_opacity;
    int next_opacity;
    bool click;  // a lit arrow clicks, a dimmed one is silent
  };
  const std::vector<Step> walk = {
      {false, 0, 100, 255, false},  // previous at page 0
      {true, 1, 250, 255, true},   {true, 2, 250, 255, true},   {true, 3, 250, 255, true},
      {true, 4, 250, 100, true},   {true, 4, 250, 100, false},  // next at page 4
      {false, 3, 250, 255, true},  {false, 2, 250, 255, true},  {false, 1, 250, 255, true},
      {false, 0, 100, 255, true},  {false, 0, 100, 255, false},
  };
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const Step& step = walk[i];
    SCOPED_TRACE("step " + std::to_string(i));
    world_.backend().clearEvents();
    engine::Sprite* arrow = step.forward ? screen_->next_arrow : screen_->prev_arrow;
    const ScaleRange scale = tapAndWatch(arrow, arrow, 0.6);
    EXPECT_EQ(screen_->page, step.page);
    EXPECT_EQ(screen_->prev_arrow->opacity(), step.prev_opacity);
    EXPECT_EQ(screen_->next_arrow->opacity(), step.next_opacity);
    EXPECT_EQ(effects(),
              step.click ? std::vector<std::string>{"Button.mp3"} : std::vector<std::string>{});
    EXPECT_NEAR(scale.low_x, 0.9f, 1e-4) << "the arrow dips, lit or dimmed";
    EXPECT_FLOAT_EQ(arrow->scaleX(), 1.0f);
    EXPECT_EQ(cardXs(), cardsAtPage(step.page));
    EXPECT_TRUE(replacements().empty());
  }
}

TEST_F(LevelScreenTest, NextAtTheLastPageLightsThePreviousArrowAgainAndMovesNothing) {
  start();
  for (int i = 0; i < 4; ++i) world_.tapNode(screen_->next_arrow);
  world_.advance(0.6);
  ASSERT_EQ(screen_->page, 4);
  screen_->prev_arrow->setOpacity(180);
  world_.backend().clearEvents();

  world_.tapNode(screen_->next_arrow);
  EXPECT_EQ(screen_->prev_arrow->opacity(), 250);
  EXPECT_EQ(screen_->page, 4);
  for (const engine::Sprite* card : screen_->level_cards) EXPECT_EQ(card->runningActions(), 0u);
  EXPECT_TRUE(effects().empty());
}

TEST_F(LevelScreenTest, WithSoundOffNoArrowClicks) {
  start();
  MUSIC = 0;
  world_.tapNode(screen_->next_arrow);
  world_.tapNode(screen_->prev_arrow);
  world_.tapNode(screen_->home_btn);
  world_.advance(0.3);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(replacements(), std::vector<std::string>{"HelloWorld"});
}

TEST_F(LevelScreenTest, CardsMoveLinearlyInHalfASecond) {
  start();
  world_.tapNode(screen_->next_arrow);  // the turn runs in the first of these two frames
  // One frame of the moves has run (the tap's second frame); 14 more make a quarter second.
  world_.frames(14);
  const Cards half = {(280 - 1024) / 2.0f,
                      (750 - 1024) / 2.0f,
                      (2024 + 280) / 2.0f,
                      (2024 + 750) / 2.0f,
                      2024,
                      2024,
                      2024,
                      2024,
                      2024,
                      2024};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(cardXs()[i], half[i], 0.01f) << "card " << i + 1;
  world_.frames(15);
  EXPECT_EQ(cardXs(), cardsAtPage(1));
}

TEST_F(LevelScreenTest, ACardInMotionIsHitWhereItIsNow) {
  LVL3_UNLOCK = 1;
  start();
  world_.tapNode(screen_->next_arrow);
  world_.frames(10);
  // Level 3's card is on its way in from the right; its slot is still empty.
  world_.backend().clearEvents();
  world_.tapDesign({280, 320});
  EXPECT_TRUE(replacements().empty());
  // Once its edge is on the screen (a finger cannot reach the rest), it is hit there.
  int guard = 0;
  while (screen_->level_cards[2]->worldBoundingBox().minX() > 1000 && ++guard < 60) {
    world_.frames(1);
  }
  ASSERT_GT(designX(screen_->level_cards[2]), 600);
  world_.tapNode(screen_->level_cards[2]);
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_3"});
  EXPECT_EQ(effects(), std::vector<std::string>{"Scroll.mp3"});
}

TEST_F(LevelScreenTest, AQuickSecondTurnRunsBesideTheFirstMoves) {
  start();
  world_.tapNode(screen_->next_arrow);
  world_.frames(6);
  world_.tapNode(screen_->next_arrow);
  // Level 3's card now runs two moves at once: the first toward the left slot and the second
  // toward the passed side. Neither is stopped.
  EXPECT_EQ(screen_->level_cards[2]->runningActions(), 2u);
  EXPECT_EQ(screen_->page, 2);
  world_.advance(0.6);
  EXPECT_EQ(cardXs(), cardsAtPage(2));
}

}  // namespace
}  // namespace levelselect_testing
