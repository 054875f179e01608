// Taps on a level: the find sequence, strict find order, the bar exemption, and the order
// and independence of the button tests within one tap.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

class LevelTapTest : public LevelTest {};

// Uneven factors make the mean-scale targets distinct from either factor.
constexpr engine::Size kWide{1280, 720};
constexpr float kMean = (1.25f + 0.9375f) * 0.5f;

TEST_F(LevelTapTest, FindingTheTargetRunsTheWholeSequence) {
  LevelScene* l = start(1, kWide);
  backend().clearEvents();
  const engine::Point object_at = l->hidden_objects[0]->position();
  const engine::Point bar_at = l->bar_objects[0]->position();

  tapHidden(0);
  EXPECT_EQ(effects(), std::vector<std::string>{"Tap_correct.mp3"});
  ASSERT_NE(l->find_burst, nullptr);
  ASSERT_NE(l->find_trail, nullptr);
  EXPECT_EQ(l->find_burst->position(), bar_at);
  EXPECT_EQ(l->find_burst->scaleX(), 1);
  EXPECT_EQ(l->hidden_objects[0]->scaleX(), 0);
  EXPECT_EQ(l->hidden_objects[0]->scaleY(), 0);
  EXPECT_TRUE(l->bar_objects[1]->isVisible());
  EXPECT_EQ(l->score, 10);
  EXPECT_EQ(l->score_label->string(), "10");
  EXPECT_EQ(l->found_count, 1);
  EXPECT_EQ(l->found[0], 1);
  EXPECT_EQ(l->active[1], 1);
  EXPECT_EQ(l->active[2], 0);
  ASSERT_NE(l->plus_label, nullptr);
  EXPECT_EQ(l->plus_label->string(), "+10");
  EXPECT_EQ(storeWrites("get_score"), std::vector<int>{10});

  // Follow the spark and the icon for 1.3 s: the icon swells to 1.3 × the mean scale on both
  // axes and shrinks to 0; the spark starts on the object, swells, flies to the bar in 1 s.
  float icon_peak_x = 0, icon_peak_y = 0, spark_peak = 0;
  const engine::Point spark_start = l->find_trail->position();
  for (int frame = 0; frame < 78; ++frame) {
    icon_peak_x = std::max(icon_peak_x, l->bar_objects[0]->scaleX());
    icon_peak_y = std::max(icon_peak_y, l->bar_objects[0]->scaleY());
    spark_peak = std::max(spark_peak, l->find_trail->scaleX());
    world().frames(1);
  }
  EXPECT_EQ(spark_start, object_at);
  EXPECT_NEAR(icon_peak_x, 1.3f * kMean, 1e-4);
  EXPECT_NEAR(icon_peak_y, 1.3f * kMean, 1e-4);
  EXPECT_NEAR(spark_peak, 1.3f * kMean, 1e-4);
  EXPECT_EQ(l->bar_objects[0]->scaleX(), 0);
  EXPECT_TRUE(l->bar_objects[0]->isVisible());
  EXPECT_EQ(l->find_trail->position(), bar_at);
  EXPECT_EQ(l->find_trail->scaleX(), 0);
}

TEST_F(LevelTapTest, ObjectsAreFoundOnlyInTheirOrder) {
  LevelScene* l = start(1);
  tapHidden(1);  // object 2 before object 1
  EXPECT_EQ(l->score, -5);
  EXPECT_EQ(l->hidden_objects[1]->scaleX(), 1);
  EXPECT_EQ(countEffect("Tap_Incorrect.mp3"), 1);
  ASSERT_NE(l->minus_label, nullptr);
  EXPECT_EQ(l->minus_label->color(), (engine::Color3B{255, 0, 0}));

  for (int k = 0; k < 4; ++k) tapHidden(k);
  ASSERT_EQ(l->found_count, 4);
  ASSERT_EQ(l->score, 35);
  // With object 5 the target, every later object is a miss and stays where it is.
  for (int k = 5; k < 10; ++k) {
    tapHidden(k);
    EXPECT_EQ(l->hidden_objects[k]->scaleX(), 1) << k;
    EXPECT_EQ(l->found[k], 0) << k;
  }
  EXPECT_EQ(l->score, 35 - 25);
  EXPECT_EQ(l->found_count, 4);
  EXPECT_TRUE(l->bar_objects[4]->isVisible());
  EXPECT_FALSE(l->bar_objects[5]->isVisible());
}

TEST_F(LevelTapTest, ABarTapSparesItsOwnPenalty) {
  LevelScene* l = start(2);
  backend().clearEvents();
  world().tapDesign({600, 120});
  EXPECT_EQ(l->bar_tapped, 0);
  EXPECT_EQ(l->score, 0);
  EXPECT_EQ(l->minus_label, nullptr);
  EXPECT_TRUE(effects().empty());
  miss();
  EXPECT_EQ(l->score, -5);
}

// Level 6 hides object 6 low enough that its box reaches into the bar: finding it there
// leaves the bar flag set, and the next miss, however much later, costs nothing.
TEST_F(LevelTapTest, AFindInsideTheBarCarriesTheExemptionToTheNextMiss) {
  LevelScene* l = start(6);
  for (int k = 0; k < 5; ++k) tapHidden(k);
  ASSERT_EQ(l->score, 50);
  const engine::Rect box = l->hidden_objects[5]->boundingBox();
  ASSERT_LT(box.minY(), l->bar_frame->boundingBox().maxY());
  world().tapScene({box.origin.x + box.size.width / 2, box.minY() + 1});
  EXPECT_EQ(l->found[5], 1);
  EXPECT_EQ(l->score, 60);
  EXPECT_EQ(l->bar_tapped, 1);
  world().advance(3);
  backend().clearEvents();
  miss();
  EXPECT_EQ(l->score, 60);
  EXPECT_EQ(l->bar_tapped, 0);
  EXPECT_TRUE(effects().empty());
  miss();
  EXPECT_EQ(l->score, 55);
}

// One tap passes the sound, bar and object tests at once: the sound switches off first, so
// the find that follows in the same tap is silent, and the bar flag outlives the find.
TEST_F(LevelTapTest, OneTapCanHitAButtonTheBarAndAnObject) {
  assets_.writePng("level_1_big_obj_2.png", 2048, 1536);  // covers the whole window
  LevelScene* l = start(1);
  tapHidden(0);
  backend().clearEvents();

  world().tapNode(l->sound_btn);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(l->found[1], 1);
  EXPECT_EQ(l->score, 20);
  EXPECT_EQ(l->bar_tapped, 1);

  miss();
  EXPECT_EQ(l->score, 20);
  miss();
  EXPECT_EQ(l->score, 15);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});  // sound is off
}

// With a narrower bar the pause button lies outside it: the pause opens and the same tap is
// still judged, as a miss.
TEST_F(LevelTapTest, PauseButtonOutsideTheBarAlsoCostsFivePoints) {
  assets_.writePng("obj_frame.png", 600, 150);
  LevelScene* l = start(1);
  ASSERT_FALSE(l->bar_frame->boundingBox().containsPoint(l->pause_btn->position()));
  backend().clearEvents();
  world().tapNode(l->pause_btn);
  ASSERT_NE(l->pause_shade, nullptr);
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  EXPECT_EQ(l->score, -5);
  EXPECT_EQ(effects(), (std::vector<std::string>{"Button.mp3", "Tap_Incorrect.mp3"}));
}

TEST_F(LevelTapTest, AnOrdinaryTapSchedulesNoLevelEnd) {
  LevelScene* l = start(3);
  tapHidden(0);
  miss();
  EXPECT_FALSE(l->isScheduled(&LevelScene::level_complete));
  EXPECT_FALSE(l->isScheduled(&LevelScene::gameover));
}

}  // namespace
}  // namespace level_testing
