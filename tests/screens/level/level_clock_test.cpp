// The countdown tick and the score: award, penalty and their floating labels.

#include <gtest/gtest.h>

#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

class LevelClockTest : public LevelTest {};

TEST_F(LevelClockTest, CountsDownAndEndsAtZero) {
  struct Reading {
    int seconds;
    const char* label;
    bool over;
  };
  const Reading readings[] = {
      {1, "01:59", false},   {60, "01:00", false}, {61, "00:59", false},
      {119, "00:01", false}, {120, "00:00", true},
  };
  LevelScene* l = start(5);
  int elapsed = 0;
  for (const Reading& r : readings) {
    // Each tick fires on the 60th frame of its second; stop one frame short first.
    world().frames((r.seconds - elapsed) * 60 - 1);
    EXPECT_EQ(l->time_left, 120 - r.seconds + 1) << r.seconds;
    world().frames(1);
    elapsed = r.seconds;
    EXPECT_EQ(l->timer_label->string(), r.label) << r.seconds;
    EXPECT_EQ(l->go_shade != nullptr, r.over) << r.seconds;
  }
  EXPECT_EQ(countEffect("Level fail.mp3"), 1);
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  EXPECT_FALSE(l->isTouchEnabled());
  world().advance(5);
  EXPECT_EQ(l->timer_label->string(), "00:00");
  EXPECT_EQ(l->time_left, 0);
}

TEST_F(LevelClockTest, AnIdleLevelIsDrawnOncePerTick) {
  start(1);
  world().advance(1.5);  // past the level's first frames
  const std::uint64_t before = world().director().framesDrawn();
  world().advance(5);
  // Nothing but the clock changes: five ticks, five frames drawn out of 300.
  EXPECT_EQ(world().director().framesDrawn() - before, 5u);
  findTarget();  // the find's particles and flights draw every frame while they run
  const std::uint64_t at_find = world().director().framesDrawn();
  world().frames(10);
  EXPECT_EQ(world().director().framesDrawn() - at_find, 10u);
}

TEST_F(LevelClockTest, PauseStopsTheClockAndResumeWaitsAFullSecond) {
  LevelScene* l = start(1);
  world().advance(30);
  world().frames(30);  // half a second into the next tick
  ASSERT_EQ(l->timer_label->string(), "01:30");
  world().tapNode(l->pause_btn);
  world().advance(10);
  EXPECT_EQ(l->timer_label->string(), "01:30");
  world().tapNode(l->pause_play_item);
  ASSERT_TRUE(l->isScheduled(&LevelScene::timer));
  world().frames(59);
  EXPECT_EQ(l->timer_label->string(), "01:30");
  world().frames(1);
  EXPECT_EQ(l->timer_label->string(), "01:29");
}

TEST_F(LevelClockTest, ScoreLabelFollowsAwardsAndPenalties) {
  LevelScene* l = start(7);
  findTarget();
  EXPECT_EQ(l->score_label->string(), "10");
  for (const char* expected : {"5", "0", "-5"}) {
    miss();
    EXPECT_EQ(l->score_label->string(), expected);
  }
  EXPECT_EQ(l->score, -5);
  // Only awards are stored: the stored score is the one after the find.
  EXPECT_EQ(storeWrites("get_score"), std::vector<int>{10});
  EXPECT_EQ(engine::store().getInteger("get_score"), 10);
  EXPECT_EQ(countEffect("Tap_Incorrect.mp3"), 3);
}

TEST_F(LevelClockTest, EveryAwardIsWrittenAndFlushed) {
  LevelScene* l = start(2);
  const int flushes = flushCount();
  for (int i = 0; i < 3; ++i) findTarget();
  EXPECT_EQ(storeWrites("get_score"), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(flushCount() - flushes, 3);
  EXPECT_EQ(l->score, 30);
}

TEST_F(LevelClockTest, WithSoundOffAMissStillCosts) {
  LevelScene* l = start(1);
  MUSIC = 0;
  backend().clearEvents();
  miss();
  EXPECT_EQ(l->score, -5);
  ASSERT_NE(l->minus_label, nullptr);
  EXPECT_EQ(l->minus_label->string(), "-5");
  EXPECT_TRUE(effects().empty());
}

// The labels rise by 50 pixels plus the vertical factor, then turn transparent and stay.
TEST_F(LevelClockTest, FloatingLabelsRiseAndStay) {
  LevelScene* l = start(1, {1280, 720});
  tapHidden(0);
  engine::Label* first = l->plus_label;
  const engine::Point first_from = l->touch_point;
  world().frames(5);
  tapHidden(1);
  engine::Label* second = l->plus_label;
  ASSERT_NE(first, second);
  // Both are rising at once.
  EXPECT_GT(first->position().y, first_from.y);
  EXPECT_LT(first->position().y, first_from.y + 50.9375f);
  EXPECT_EQ(second->font(), "SnowForSanta");
  EXPECT_EQ(second->fontSize(), 30);
  EXPECT_EQ(second->color(), (engine::Color3B{255, 255, 255}));
  EXPECT_FLOAT_EQ(second->scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(second->scaleY(), 0.9375f);
  world().advance(0.6);
  EXPECT_FLOAT_EQ(first->position().x, first_from.x);
  EXPECT_FLOAT_EQ(first->position().y, first_from.y + 50 + 0.9375f);
  EXPECT_EQ(first->opacity(), 0);
  EXPECT_EQ(second->opacity(), 0);
  EXPECT_EQ(first->parent(), l);
}

}  // namespace
}  // namespace level_testing
