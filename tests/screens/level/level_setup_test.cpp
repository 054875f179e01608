// Set-up of the ten levels and the catalogue behind them.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/level/level_catalogue.h"
#include "screens/level/levels.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

// Compares the level catalogue with independently stated rules, then checks that a started level
// matches its catalogue row. The catalogue tests need no running world; the others start a level
// through the shared fixture and read its nodes, log lines, volume and URL requests. Expected file
// and class names are built here from number patterns, so a wrong table entry cannot confirm
// itself. Positions are design points in a 1024 by 768 space, which set-up multiplies by one
// factor per axis. Settings and MUSIC have to be in place before a level starts, because set-up
// reads them.
std::string format(const char* pattern, int a, int b = 0) {
  char text[64];
  // Patterns with a single number ignore the second argument, which printf-style functions allow.
  // Text beyond 63 characters would be cut, not overflow the buffer.
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// The catalogue read a second way: names rebuilt from the naming rule, flags from the
// lists of levels that have them.
TEST(LevelCatalogue, RowsFollowTheNamingRuleAndTheFlagLists) {
  const std::set<int> ad_levels = {1, 3, 6, 9};
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    const screens::LevelSpec& spec = screens::levelSpec(n);
    EXPECT_EQ(spec.level_number, n);
    EXPECT_EQ(std::string(spec.bg_image), format("BG%d.png", n));
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(screens::barImageName(spec, k), format("level_%d_small_obj_%d.png", n, k));
      EXPECT_EQ(screens::hiddenImageName(spec, k), format("level_%d_big_obj_%d.png", n, k));
    }
    EXPECT_EQ(spec.ad_request, ad_levels.count(n) == 1);
    EXPECT_EQ(spec.last_object_opacity, n == 9 ? 150 : 255);
    EXPECT_EQ(spec.bonus_hint, n >= 2 && n <= 9);
    EXPECT_EQ(spec.has_next_level, n != 10);
    // Points that coincide collapse in the set, so a size below 10 reveals two objects placed on
    // the same spot.
    std::set<std::pair<float, float>> distinct;
    for (const engine::Point p : spec.hidden_positions) {
      EXPECT_TRUE(p.x > 0 && p.x < 1024 && p.y > 0 && p.y < 768) << p.x << "," << p.y;
      distinct.insert({p.x, p.y});
    }
    EXPECT_EQ(distinct.size(), 10u);
  }
  // Comparing addresses shows that numbers out of range return the nearest row itself, not a copy:
  // 0 gives row 1 and 11 gives row 10.
  EXPECT_EQ(&screens::levelSpec(0), &screens::levelSpec(1));
  EXPECT_EQ(&screens::levelSpec(11), &screens::levelSpec(10));
}

TEST(LevelCatalogue, SpotPositionsOfSeveralRows) {
  struct Spot {
    int level, image;
    engine::Point at;
  };
  const Spot spots[] = {
      {1, 1, {993, 366}},  {1, 10, {244, 289}}, {2, 3, {27, 549}},
      {4, 8, {512, 615}},  {6, 3, {1004, 383}}, {8, 4, {1000, 460}},
      {9, 10, {758, 355}}, {10, 1, {291, 380}}, {10, 10, {435, 198}},
  };
  for (const Spot& s : spots) {
    // Image numbers start at 1 and the array at 0, so level 4 image 8 is read from
    // hidden_positions[7].
    EXPECT_EQ(screens::levelSpec(s.level).hidden_positions[s.image - 1], s.at)
        << "level " << s.level << " image " << s.image;
  }
}

class LevelSetupTest : public LevelTest {};

// Every level builds the same layout from its own row.
TEST_F(LevelSetupTest, EachLevelBuildsItsRow) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    // Each level gets a fresh world, so the URL count below covers this level's set-up alone.
    startWorld();
    LevelScene* l = start(n);
    ASSERT_NE(l, nullptr);
    const screens::LevelSpec& spec = screens::levelSpec(n);
    EXPECT_EQ(l->className(), format("Level_%d", n));
    EXPECT_EQ(l->bg_sprite->texture()->name, spec.bg_image);
    EXPECT_EQ(l->time_left, 120);
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(l->timer_label->string(), "02:00");
    EXPECT_EQ(l->score_label->string(), "0");
    EXPECT_TRUE(l->isTouchEnabled());
    EXPECT_TRUE(l->isScheduled(&LevelScene::timer));
    for (int k = 0; k < 10; ++k) {
      // The index k starts at 0 but file names start at 1: k = 9 on level 3 expects
      // level_3_small_obj_10.png.
      EXPECT_EQ(l->bar_objects[k]->texture()->name, format("level_%d_small_obj_%d.png", n, k + 1));
      EXPECT_EQ(l->hidden_objects[k]->texture()->name, format("level_%d_big_obj_%d.png", n, k + 1));
      // All ten bar icons share one position, so only the first may be visible at the start; the
      // hidden objects are all visible from the beginning.
      EXPECT_EQ(l->bar_objects[k]->isVisible(), k == 0);
      EXPECT_EQ(l->bar_objects[k]->position(), (engine::Point{515, 60}));
      EXPECT_TRUE(l->hidden_objects[k]->isVisible());
      EXPECT_EQ(l->hidden_objects[k]->position(), spec.hidden_positions[k]);
      // Only the tenth object of level 9 is translucent; the spec's last_object_opacity must not
      // reach the other nine.
      EXPECT_EQ(l->hidden_objects[k]->opacity(), k == 9 && n == 9 ? 150 : 255);
      EXPECT_EQ(l->found[k], 0);
      EXPECT_EQ(l->active[k], k == 0 ? 1 : 0);
    }
    EXPECT_EQ(urlCount(), spec.ad_request ? 1 : 0);
    if (spec.ad_request) {
      EXPECT_EQ(backend().eventsOf("url")[0].text, kTestAdUnit);
    }
  }
}

// The hidden objects are drawn above everything else of the fixed layout.
TEST_F(LevelSetupTest, ChildrenAreAddedInLayoutOrder) {
  LevelScene* l = start(1);
  const auto& kids = l->children();
  // Seven fixed nodes come first, then ten bar icons at indexes 7 to 16 and ten hidden objects at
  // 17 to 26, 27 in total. Child order matters because nodes added later are drawn on top.
  ASSERT_EQ(kids.size(), 7u + 10u + 10u);
  const engine::Node* expected[] = {l->bg_sprite, l->bar_frame,   l->hint_btn,   l->sound_btn,
                                    l->pause_btn, l->timer_label, l->score_label};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kids[i].get(), expected[i]) << i;
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(kids[7 + k].get(), l->bar_objects[k]);
    EXPECT_EQ(kids[17 + k].get(), l->hidden_objects[k]);
  }
  EXPECT_EQ(l->timer_label->font(), "Marker Felt");
  EXPECT_EQ(l->timer_label->fontSize(), 33);
  EXPECT_EQ(l->timer_label->color(), (engine::Color3B{255, 255, 0}));
  EXPECT_EQ(l->score_label->color(), (engine::Color3B{255, 255, 0}));
}

// One window size with the results worked out by hand. For 1280 by 720 the factors are 1280/1024 =
// 1.25 and 720/768 = 0.9375, so object 1 at (993, 366) lands on (1241.25, 343.125).
struct WindowCase {
  engine::Size window;
  float scale_x, scale_y;
  engine::Point object_1;  // hidden object 1 of level 1
};

class LevelPlacementTest : public LevelTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LevelPlacementTest, NodesSitAtScaledDesignPoints) {
  const WindowCase c = GetParam();
  LevelScene* l = start(1, c.window);
  EXPECT_FLOAT_EQ(l->scaleX, c.scale_x);
  EXPECT_FLOAT_EQ(l->scaleY, c.scale_y);
  EXPECT_EQ(l->hidden_objects[0]->position(), c.object_1);
  const struct {
    const engine::Node* node;
    float x, y;
  } placed[] = {{l->bg_sprite, 512, 384},  {l->bar_frame, 512, 75},     {l->hint_btn, 111, 44},
                {l->sound_btn, 896, 38},   {l->pause_btn, 973, 38},     {l->timer_label, 744, 35},
                {l->score_label, 285, 35}, {l->bar_objects[9], 515, 60}};
  // Both position and scale use the factor of their own axis, so nodes stretch with the picture
  // instead of keeping their proportions.
  for (const auto& p : placed) {
    EXPECT_FLOAT_EQ(p.node->position().x, p.x * c.scale_x) << p.node->name();
    EXPECT_FLOAT_EQ(p.node->position().y, p.y * c.scale_y) << p.node->name();
    EXPECT_FLOAT_EQ(p.node->scaleX(), c.scale_x) << p.node->name();
    EXPECT_FLOAT_EQ(p.node->scaleY(), c.scale_y) << p.node->name();
  }
  // The picture exactly covers the window.
  const engine::Rect bg = l->bg_sprite->boundingBox();
  EXPECT_FLOAT_EQ(bg.size.width, c.window.width);
  EXPECT_FLOAT_EQ(bg.size.height, c.window.height);
}

// The cases are unscaled, evenly doubled and unevenly scaled. Only the last has different factors
// per axis, so it alone would show x and y factors being swapped.
INSTANTIATE_TEST_SUITE_P(Windows, LevelPlacementTest,
                         ::testing::Values(WindowCase{{1024, 768}, 1, 1, {993, 366}},
                                           WindowCase{{2048, 1536}, 2, 2, {1986, 732}},
                                           WindowCase{
                                               {1280, 720}, 1.25f, 0.9375f, {1241.25f, 343.125f}}));

TEST_F(LevelSetupTest, SetUpWritesItsFourLogLinesInOrder) {
  start(2, {1280, 720});
  const auto lines = backend().logLines();
  // At least four, not exactly four: set-up may log more, but these lines must come first.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Width=1280.000000");
  EXPECT_EQ(lines[1], "Height=720.000000");
  EXPECT_EQ(lines[2], "scaleFactorx==1.250000");
  EXPECT_EQ(lines[3], "scaleFactory==0.937500");
}

TEST_F(LevelSetupTest, SoundStateChoosesVolumeAndButtonImage) {
  for (int music : {1, 0}) {
    SCOPED_TRACE(music);
    startWorld();
    // Set between startWorld() and start(), because set-up picks the volume and the button image
    // from it.
    MUSIC = music;
    LevelScene* l = start(4);
    EXPECT_FLOAT_EQ(engine::audio().backgroundMusicVolume(), music == 1 ? 0.5f : 0.0f);
    EXPECT_EQ(l->sound_btn->texture()->name,
              music == 1 ? "level_sound_btn.png" : "level_sound_off_btn.png");
    EXPECT_EQ(l->sound_btn->position(), (engine::Point{896, 38}));
  }
}

// Restarting an advertising level asks again on every set-up; other levels never ask.
TEST_F(LevelSetupTest, OpenUrlOncePerSetUpOfAdvertisingLevels) {
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    startWorld();
    start(n);
    // One start and two restarts make three set-ups, hence three requests for level 3 and none for
    // level 4. The running level is fetched anew each time because a restart replaces the scene.
    for (int i = 0; i < 2; ++i) {
      runningLevel()->restart();
      world().advance(1.1);
    }
    ASSERT_NE(runningLevel(), nullptr);
    EXPECT_EQ(runningLevel()->className(), format("Level_%d", n));
    EXPECT_EQ(urlCount(), n == 3 ? 3 : 0);
    for (const auto& e : backend().eventsOf("url")) EXPECT_EQ(e.text, kTestAdUnit);
  }
}

// Without a usable setting there is nothing to hand over: one log line per set-up, no request.
TEST_F(LevelSetupTest, MissingAdSettingLogsAndSkipsTheRequest) {
  for (const char* settings : {"", "other_key=1\nad_unit_id=\n"}) {
    SCOPED_TRACE(settings);
    // An empty entry stands for no settings file at all; other text is written as the file's
    // content. Either way this happens before the world and level start, so set-up sees it.
    if (*settings == '\0') {
      assets_.remove("settings.txt");
    } else {
      assets_.writeText("settings.txt", settings);
    }
    startWorld();
    ASSERT_NE(start(6), nullptr);
    EXPECT_EQ(urlCount(), 0);
    int settings_lines = 0;
    for (const auto& line : backend().logLines()) {
      settings_lines += line.find("settings.txt") != std::string::npos ? 1 : 0;
    }
    // Exactly one line may mention the file, so neither a silent skip nor repeated logging passes.
    EXPECT_EQ(settings_lines, 1);
  }
}

TEST_F(LevelSetupTest, DragAndLiftOnlyMoveTheTouchPoint) {
  LevelScene* l = start(1);
  backend().clearEvents();
  const engine::Point on_object = testing_world::worldCenter(l->hidden_objects[0]);
  // No touch-began event is sent, so a drag across an object must neither find it nor count as a
  // miss.
  world().touch(engine::TouchPhase::Moved, on_object);
  world().frames(1);
  EXPECT_EQ(l->touch_point, on_object);
  world().touch(engine::TouchPhase::Ended, {100, 700});
  world().frames(1);
  EXPECT_EQ(l->touch_point, (engine::Point{100, 700}));
  EXPECT_EQ(l->score, 0);
  EXPECT_EQ(l->found_count, 0);
  EXPECT_EQ(l->hidden_objects[0]->scaleX(), 1);
  EXPECT_TRUE(effects().empty());
  // Only the lift is logged; the move before it updates touch_point without writing a line.
  EXPECT_EQ(backend().logLines(), std::vector<std::string>{"X==>100.000000,Y==700.000000"});
}

TEST_F(LevelSetupTest, LevelSceneClampsNumbersOutsideTheCatalogue) {
  startWorld();
  // The scene is run directly, without the fixture's start(), so the clamping seen here belongs to
  // levelScene(): 0 becomes level 1 and 42 becomes level 10.
  world().runScene(screens::levelScene(0));
  EXPECT_EQ(world().layer()->className(), "Level_1");
  world().runScene(screens::levelScene(42));
  EXPECT_EQ(world().layer()->className(), "Level_10");
}

}  // namespace
}  // namespace level_testing
