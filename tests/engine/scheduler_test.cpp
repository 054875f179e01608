/*
 * Checks on which frames the engine's timers fire, at 60 frames to the second. A test schedules a
 * callback on a layer, steps the test world a fixed number of frames, then looks at the frame
 * numbers the callback stored or at the scheduler's size. Several stop one frame short of the due
 * one before taking the last step, so a tick that comes early fails as well as one that comes
 * late.
 */
#include <gtest/gtest.h>

#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "tests/support/test_world.h"

namespace {

using testing_world::TestWorld;

class Counter : public engine::Layer {
 public:
  void tick() { ticks.push_back(engine::director().frames()); }
  void once() { onces.push_back(engine::director().frames()); }
  std::vector<std::uint64_t> ticks;
  std::vector<std::uint64_t> onces;
};

struct SchedulerTest : ::testing::Test {
  TestWorld world;
  // Owned by the scene, which SetUp hands to the world, so the pointer is good only while that
  // scene lives.
  Counter* layer = nullptr;
  void SetUp() override {
    auto scene = engine::Scene::create();
    layer = scene->addChild(std::make_unique<Counter>());
    world.runScene(std::move(scene));
  }
};

TEST_F(SchedulerTest, OneSecondTimerSetUpBeforeTheFirstFrameFiresOnFrameSixty) {
  layer->schedule(&Counter::tick, 1.0);
  world.frames(59);
  EXPECT_TRUE(layer->ticks.empty());
  world.frames(1);
  EXPECT_EQ(layer->ticks, std::vector<std::uint64_t>{60});
}

TEST_F(SchedulerTest, HundredTwentiethTickComesAfterExactlyHundredTwentySeconds) {
  layer->schedule(&Counter::tick, 1.0);
  world.frames(120 * 60 - 1);
  EXPECT_EQ(layer->ticks.size(), 119u);
  world.frames(1);
  ASSERT_EQ(layer->ticks.size(), 120u);
  EXPECT_EQ(layer->ticks.back(), 7200u);
}

TEST_F(SchedulerTest, PendingOneShotRequestedTwiceRunsOnceAtTheFirstRequestsTime) {
  layer->scheduleOnce(&Counter::once, 0.5);
  world.frames(10);
  // Asked again at frame 10 while still pending: a restarted timer would fire at frame 40 and a
  // second one would add 40 to the list, and the 70 frames run in all would show either.
  layer->scheduleOnce(&Counter::once, 0.5);
  world.frames(60);
  EXPECT_EQ(layer->onces, std::vector<std::uint64_t>{30});
}

TEST_F(SchedulerTest, TimerCreatedDuringAFrameStartsCountingInTheNextFrame) {
  // A one-shot requested from a callback in frame 60 fires 30 frames later, at frame 90.
  struct Chain : Counter {
    void first() { scheduleOnce(&Counter::once, 0.5); }
  };
  auto scene = engine::Scene::create();
  auto* chain = scene->addChild(std::make_unique<Chain>());
  world.director().replaceScene(std::move(scene));
  world.frames(61);  // let the fade finish so nothing is frozen
  const std::uint64_t start = world.director().frames();
  chain->scheduleOnce(&Chain::first, 1.0);
  world.frames(120);
  EXPECT_EQ(chain->onces, std::vector<std::uint64_t>{start + 90});
}

TEST_F(SchedulerTest, UnscheduleStopsAndRescheduleStartsAFullInterval) {
  layer->schedule(&Counter::tick, 1.0);
  world.frames(90);
  layer->unschedule(&Counter::tick);
  EXPECT_FALSE(layer->isScheduled(&Counter::tick));
  // The 30 frames counted since the tick at 60 are dropped: the new second starts at frame 90 and
  // ends at 150.
  layer->schedule(&Counter::tick, 1.0);
  world.frames(59);
  EXPECT_EQ(layer->ticks, std::vector<std::uint64_t>{60});
  world.frames(1);
  EXPECT_EQ(layer->ticks, (std::vector<std::uint64_t>{60, 150}));
}

TEST_F(SchedulerTest, StoppedDirectorRunsNoTimers) {
  layer->schedule(&Counter::tick, 1.0);
  world.director().stopAnimation();
  world.frames(120);
  EXPECT_TRUE(layer->ticks.empty());
  world.director().startAnimation();
  // The stopped frames count for nothing, so one full second after the restart gives a single
  // tick.
  world.frames(60);
  EXPECT_EQ(layer->ticks.size(), 1u);
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoTimers) {
  auto* child = layer->addChild(std::make_unique<Counter>());
  child->schedule(&Counter::tick, 0.1);
  EXPECT_EQ(world.director().scheduler().size(), 1u);
  world.director().replaceScene(engine::Scene::create());
  world.frames(61);
  EXPECT_EQ(world.director().scheduler().size(), 0u);
}

}  // namespace
