/*
 * Checks actions in virtual time: a test starts them on a node, advances the clock and compares
 * the node with values worked out by hand. world.frames(n) steps at 60 frames a second, so 30
 * frames are half of a one-second move, while director().frame(dt) makes one step of a chosen
 * length. The easing curve is also compared with a closed form, without a node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "tests/support/test_world.h"

namespace {

using testing_world::TestWorld;

struct ActionsTest : ::testing::Test {
  TestWorld world;
  engine::Node* node = nullptr;
  void SetUp() override {
    auto scene = engine::Scene::create();
    // The scene keeps the node and hands back a plain pointer, which stays usable after the scene
    // moves into the world.
    node = scene->addChild(engine::Node::create());
    world.runScene(std::move(scene));
  }
};

TEST_F(ActionsTest, MoveToEndsExactlyOnItsTargetAndIsDropped) {
  node->setPosition(10, 20);
  node->runAction(engine::moveTo(1.0, {110.3f, -40.7f}));
  world.frames(30);
  EXPECT_NEAR(node->position().x, 60.15f, 1e-3);
  world.frames(30);
  // Exact equality: the last step must land on the target itself, without rounding left over from
  // the interpolation.
  EXPECT_EQ(node->position(), (engine::Point{110.3f, -40.7f}));
  EXPECT_EQ(node->runningActions(), 0u);
  EXPECT_EQ(world.director().actionManager().size(), 0u);
}

TEST_F(ActionsTest, ActionCapturesStateWhenRunAndStepsFromTheNextFrame) {
  node->setScale(2.0f, 4.0f);
  node->runAction(engine::scaleTo(0.5, 1.0f));
  node->setScale(3.0f);  // the start was captured when the action was run
  // Fifteen frames are half of 0.5 s: 2 to 1 gives 1.5 and 4 to 1 gives 2.5. A start captured
  // late, from 3, would give 2 for both.
  world.frames(15);
  EXPECT_FLOAT_EQ(node->scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(node->scaleY(), 2.5f);
}

TEST_F(ActionsTest, SequencePassesLeftoverTimeOn) {
  // 0.05 s then 0.1 s: one 0.1 s step finishes the first and runs half of the second.
  node->setPosition(0, 0);
  node->runAction(engine::sequence(engine::moveTo(0.05, {10, 0}), engine::moveTo(0.1, {20, 0})));
  world.director().frame(0.1);
  EXPECT_NEAR(node->position().x, 15.0f, 1e-4);
  world.director().frame(0.05);
  EXPECT_FLOAT_EQ(node->position().x, 20.0f);
  EXPECT_EQ(node->runningActions(), 0u);
}

TEST_F(ActionsTest, ZeroLengthFadeOutTakesEffectInTheFrameItIsReached) {
  node->runAction(engine::sequence(engine::moveTo(0.5, {5, 5}), engine::fadeOut(0)));
  world.frames(29);
  EXPECT_EQ(node->opacity(), 255);
  world.frames(1);
  EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsRestartingAndNeverFinishes) {
  node->setScale(1.0f);
  node->runAction(engine::repeatForever(
      engine::sequence(engine::scaleTo(0.5, 2.0f), engine::scaleTo(0.5, 1.0f))));
  // 615 frames are 10.25 s: ten full one-second cycles, then half of the growth from 1 to 2.
  world.frames(60 * 10 + 15);
  EXPECT_NEAR(node->scaleX(), 1.5f, 1e-4);
  EXPECT_EQ(node->runningActions(), 1u);
}

TEST_F(ActionsTest, SeveralActionsOnOneNodeRunTogether) {
  node->runAction(engine::moveTo(1.0, {100, 0}));
  node->runAction(engine::scaleTo(1.0, 3.0f));
  world.frames(60);
  EXPECT_FLOAT_EQ(node->position().x, 100.0f);
  EXPECT_FLOAT_EQ(node->scaleX(), 3.0f);
}

// Penner's back in-out with overshoot s = 1.70158 × 1.525.
double closedFormBackInOut(double t) {
  const double s = 1.70158 * 1.525;
  t *= 2;
  // The halves meet at t = 0.5: doubled and shifted it is -1 in the second branch, which gives 0.5
  // * (-1 + 2) = 0.5.
  if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

TEST(EasingTest, BackInOutFollowsTheClosedFormCurve) {
  for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0}) {
    EXPECT_NEAR(engine::backInOut(static_cast<float>(t)), closedFormBackInOut(t), 1e-5) << t;
  }
  EXPECT_LT(engine::backInOut(0.1f), 0.0f);  // it dips before it rises
  EXPECT_GT(engine::backInOut(0.9f), 1.0f);  // and overshoots before it settles
}

TEST_F(ActionsTest, EasedMoveOvershootsThenLandsAndBounceStaysLinear) {
  node->setPosition(0, 0);
  node->runAction(engine::easeBackInOut(engine::moveTo(1.0, {100, 0})));
  world.frames(54);
  EXPECT_GT(node->position().x, 100.0f);
  world.frames(6);
  EXPECT_FLOAT_EQ(node->position().x, 100.0f);

  auto* other = world.scene()->addChild(engine::Node::create());
  other->runAction(engine::easeBounce(engine::scaleTo(1.0, 0.0f)));
  world.frames(15);
  // A quarter of the way from the default scale 1 to 0 is 0.75, so the ease leaves the progress
  // unchanged.
  EXPECT_NEAR(other->scaleX(), 0.75f, 1e-4);
}

}  // namespace
