// A host that sleeps until the director's next due time keeps the level's time exact: its
// clock and timers read what frames at 60 a second read.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/label.h"
#include "engine/sprite.h"
#include "hosts/common/frame_step.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

struct Reading {
  int time_left, time_sec, time_min;
  std::string label;
  double time, due;
  std::uint64_t frames;
};

class LevelSleepTest : public LevelTest {
 protected:
  Reading read() {
    const engine::Director& d = world().director();
    return {
        level()->time_left, level()->time_sec, level()->time_min, level()->timer_label->string(),
        d.time(),           d.nextDue(),       d.frames()};
  }

  // `seconds` of wall-clock time as a sleeping host spends them: after each frame it sleeps
  // until the director's next due time (a sixtieth of a second at least), wakes `late`
  // seconds after that, and runs one frame of the whole time it slept.
  void sleepThrough(double seconds, double late) {
    engine::Director& d = world().director();
    double wall = 0;
    while (wall < seconds) {
      const double idle = d.isAnimating() ? d.nextDue() : 0;
      const double wake =
          std::min(wall + std::max(idle, testing_world::TestWorld::kFrame) + late, seconds);
      d.frame(hosts::frameStep(wake - wall, idle));
      wall = wake;
    }
  }
};

TEST_F(LevelSleepTest, SixtySecondsIdleReadWhatSixtyFramesASecondRead) {
  start(3);
  world().advance(60);
  const Reading paced = read();
  ASSERT_EQ(paced.time_left, 60);
  ASSERT_EQ(paced.label, "01:00");

  for (double late : {0.0, 0.0004, 0.013}) {
    start(3);  // a new level on the same world
    const std::uint64_t frames_before = world().director().frames();
    const double time_before = world().director().time();
    sleepThrough(60, late);
    const Reading slept = read();
    EXPECT_EQ(slept.time_left, paced.time_left) << late;
    EXPECT_EQ(slept.time_sec, paced.time_sec) << late;
    EXPECT_EQ(slept.time_min, paced.time_min) << late;
    EXPECT_EQ(slept.label, paced.label) << late;
    EXPECT_NEAR(slept.time - time_before, paced.time, 1e-9) << late;
    EXPECT_NEAR(slept.due, paced.due, 1e-9) << late;  // the next tick is as far away
    // Frames at 60 a second while the level's opening moves run, then one a tick.
    EXPECT_LT(slept.frames - frames_before, 180u) << late;
  }
}

TEST_F(LevelSleepTest, APausedLevelHasNothingDue) {
  LevelScene* l = start(1);
  sleepThrough(10.5, 0.002);
  EXPECT_EQ(l->time_left, 110);
  // Paused, nothing is due: the host sleeps until the next touch.
  world().tapNode(l->pause_btn);
  world().advance(1);
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  EXPECT_EQ(world().director().nextDue(), engine::kNeverDue);
  EXPECT_EQ(l->time_left, 110);
}

}  // namespace
}  // namespace level_testing
