// Hints: the marker's path from the target's bar icon to the hidden target.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

// Taps the hint button on a running level and watches the marker that a tap launches until it
// lands on the hidden target. The tests start a level through the shared fixture, tap, then step
// frames or advance time and read the marker's position and scale. The level points only to its
// latest marker, so tests that launch several, or check one after a find, keep their own pointer.
class LevelHintTest : public LevelTest {
 protected:
  // Follows the latest marker to the end of its path; returns its largest scale.
  float followMarker(LevelScene* l) {
    // The scale is sampled before each frame, so the starting scale counts too. The peak has to be
    // tracked along the way because the marker ends at scale 0.
    float peak = 0;
    for (int frame = 0; frame < 80; ++frame) {
      peak = std::max(peak, l->hint_marker->scaleX());
      world().frames(1);
    }
    return peak;
  }
};

TEST_F(LevelHintTest, MarkerFliesFromTheBarToTheTarget) {
  const struct { int finds_before; } cases[] = {{0}, {3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finds_before);
    startWorld({1280, 720});
    LevelScene* l = start(4);
    for (int i = 0; i < c.finds_before; ++i) findTarget();
    EXPECT_EQ(l->target_index(), c.finds_before);
    // Waiting and then clearing drops the events of the earlier finds, so effects() below holds
    // the hint's sound alone.
    world().advance(1);
    backend().clearEvents();
    world().tapNode(l->hint_btn);
    EXPECT_EQ(effects(), std::vector<std::string>{"Hint.mp3"});
    ASSERT_NE(l->hint_marker, nullptr);
    EXPECT_EQ(l->hint_marker->parent(), l);
    // The marker started on the bar icon and is on its way.
    const engine::Point bar = l->bar_objects[c.finds_before]->position();
    EXPECT_NEAR(l->hint_marker->position().x, bar.x, 1.0);
    const float peak = followMarker(l);
    // The peak is 1.3 times the mean of the two axis factors: 1280/1024 = 1.25 and 720/768 =
    // 0.9375 average 1.09375, which gives about 1.4219.
    EXPECT_NEAR(peak, 1.3f * (1.25f + 0.9375f) * 0.5f, 1e-4);
    EXPECT_EQ(l->hint_marker->position(), l->hidden_objects[c.finds_before]->position());
    EXPECT_EQ(l->hint_marker->scaleX(), 0);
    // A hint costs nothing and changes nothing.
    EXPECT_EQ(l->score, c.finds_before * 10);
    EXPECT_EQ(l->found_count, c.finds_before);
    EXPECT_EQ(HINTS, 0);
  }
}

TEST_F(LevelHintTest, QuickHintsEachStartAMarkerAndTheButtonSettlesAtTheMeanScale) {
  LevelScene* l = start(1, {1280, 720});
  HINTS = 3;
  engine::ParticleSystem* markers[3];
  for (auto& marker : markers) {
    world().tapNode(l->hint_btn);
    marker = l->hint_marker;
  }
  EXPECT_NE(markers[0], markers[1]);
  EXPECT_NE(markers[1], markers[2]);
  EXPECT_EQ(l->hint_marker, markers[2]);
  world().advance(1.5);
  // The earlier markers must still exist and land on the target, although newer ones have replaced
  // them in hint_marker.
  for (const engine::ParticleSystem* marker : markers) {
    EXPECT_EQ(marker->position(), l->hidden_objects[0]->position());
  }
  EXPECT_FLOAT_EQ(l->hint_btn->scaleX(), (1.25f + 0.9375f) * 0.5f);
  EXPECT_FLOAT_EQ(l->hint_btn->scaleY(), (1.25f + 0.9375f) * 0.5f);
  EXPECT_EQ(HINTS, 3);
  EXPECT_EQ(countEffect("Hint.mp3"), 3);
}

TEST_F(LevelHintTest, WithSoundOffTheMarkerFliesSilently) {
  LevelScene* l = start(1);
  // Sound goes off after set-up, so the tap itself has to respect MUSIC.
  MUSIC = 0;
  backend().clearEvents();
  world().tapNode(l->hint_btn);
  EXPECT_NE(l->hint_marker, nullptr);
  EXPECT_TRUE(effects().empty());
}

TEST_F(LevelHintTest, NothingLeftToShowAfterTheTenthFind) {
  LevelScene* l = start(2);
  findAll();
  EXPECT_EQ(l->target_index(), -1);
  backend().clearEvents();
  world().tapNode(l->hint_btn);
  // The tap must come before the completion overlay exists, so that it tests a hint with no target
  // left and not a button under an overlay.
  ASSERT_EQ(l->lc_shade, nullptr);
  EXPECT_EQ(effects(), std::vector<std::string>{"Hint.mp3"});
  EXPECT_EQ(l->hint_marker, nullptr);
}

TEST_F(LevelHintTest, FindingTheTargetLeavesAMarkerInFlight) {
  LevelScene* l = start(1);
  world().tapNode(l->hint_btn);
  engine::ParticleSystem* marker = l->hint_marker;
  world().frames(10);
  tapHidden(0);
  ASSERT_EQ(l->found[0], 1);
  world().advance(1.5);
  EXPECT_EQ(marker->parent(), l);
  EXPECT_EQ(marker->position(), l->hidden_objects[0]->position());
  EXPECT_EQ(marker->scaleX(), 0);
}

}  // namespace
}  // namespace level_testing
