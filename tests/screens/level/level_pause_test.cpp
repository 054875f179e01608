// The pause overlay, resume, the in-level sound switch, and resume after a level end.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

// Checks what pausing stops, what it leaves running and what resuming brings back. Pausing turns
// off touches and the timer and adds an overlay of five nodes; resuming shrinks that overlay to
// nothing and turns both back on, unless a level end overlay has appeared meanwhile. The sound
// switch is tested here too, since its state in MUSIC outlives a single level scene. Tests clear
// the backend's events before an action so that effects() lists only what that action played.
class LevelPauseTest : public LevelTest {};

TEST_F(LevelPauseTest, PauseBuildsTheOverlayAndFreezesTheLevel) {
  LevelScene* l = start(1, {1280, 720});
  // The overlay is appended to the existing children, so this count is also the index of its first
  // node, the shade.
  const std::size_t before = l->children().size();
  backend().clearEvents();
  world().tapNode(l->pause_btn);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));

  const auto& kids = l->children();
  ASSERT_EQ(kids.size(), before + 5);
  EXPECT_EQ(kids[before].get(), l->pause_shade);
  EXPECT_EQ(kids[before + 1].get(), l->pause_frame);
  EXPECT_EQ(kids[before + 2].get(), l->pause_play_menu);
  EXPECT_EQ(kids[before + 3].get(), l->pause_home_menu);
  EXPECT_EQ(kids[before + 4].get(), l->pause_restart_menu);
  EXPECT_EQ(l->pause_shade->texture()->name, "tranceparant.png");
  EXPECT_EQ(l->pause_frame->texture()->name, "pause_frame.png");
  // Overlay positions are design points scaled per axis: 512 * 1.25 = 640 across and 335 * 0.9375
  // = 314.0625 up.
  EXPECT_EQ(l->pause_frame->position(), (engine::Point{640, 335 * 0.9375f}));
  const struct {
    const engine::Menu* menu;
    const engine::MenuItemImage* item;
    float x;
  } buttons[] = {{l->pause_play_menu, l->pause_play_item, 512},
                 {l->pause_home_menu, l->pause_home_item, 312},
                 {l->pause_restart_menu, l->pause_restart_item, 712}};
  for (const auto& b : buttons) {
    EXPECT_EQ(b.menu->item(), b.item);
    EXPECT_EQ(b.menu->position(), (engine::Point{b.x * 1.25f, 300 * 0.9375f}));
    // The menu carries the position and stays at scale 1, while its item carries the window scale.
    // Scaling both would apply the factors twice.
    EXPECT_EQ(b.menu->scaleX(), 1);
    EXPECT_EQ(b.item->scaleX(), 1.25f);
    EXPECT_EQ(b.item->scaleY(), 0.9375f);
  }
  EXPECT_EQ(l->pause_play_item->normalImage()->name, "play_btn.png");
  EXPECT_EQ(l->pause_home_item->normalImage()->name, "level_btn.png");
  EXPECT_EQ(l->pause_restart_item->normalImage()->name, "reset_btn.png");

  // While paused nothing behind the overlay answers, and the clock stands still.
  const engine::Sprite* shade = l->pause_shade;
  // The pause button is tapped again as well; the shade pointer saved above would differ
  // afterwards if that tap had built a second overlay.
  backend().clearEvents();
  for (const engine::Node* node : {static_cast<const engine::Node*>(l->hidden_objects[0]),
                                   static_cast<const engine::Node*>(l->hint_btn),
                                   static_cast<const engine::Node*>(l->sound_btn),
                                   static_cast<const engine::Node*>(l->pause_btn)}) {
    world().tapNode(node);
  }
  world().tapScene(emptyPoint());
  world().advance(3);
  EXPECT_EQ(l->score, 0);
  EXPECT_EQ(l->found_count, 0);
  EXPECT_EQ(l->hint_marker, nullptr);
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(l->pause_shade, shade);
  EXPECT_EQ(l->timer_label->string(), "02:00");
  EXPECT_TRUE(effects().empty());
}

TEST_F(LevelPauseTest, ResumeShrinksTheOverlayAndAPauseBuildsAFreshOne) {
  LevelScene* l = start(2);
  world().tapNode(l->pause_btn);
  // The second pause overwrites pause_shade, so the first shade is saved here to be checked later.
  engine::Sprite* first_shade = l->pause_shade;
  const engine::Node* first[] = {l->pause_shade, l->pause_frame, l->pause_play_item,
                                 l->pause_home_item, l->pause_restart_item};
  const engine::Menu* first_menu = l->pause_play_menu;
  backend().clearEvents();
  world().tapNode(l->pause_play_item);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  for (const engine::Node* node : first) {
    EXPECT_EQ(node->scaleX(), 0) << node->name();
    EXPECT_EQ(node->scaleY(), 0) << node->name();
  }
  // Resume shrinks the items inside the menus, not the menus themselves; this one keeps its scale
  // of 1.
  EXPECT_EQ(first_menu->scaleX(), 1);
  EXPECT_TRUE(l->isTouchEnabled());
  EXPECT_TRUE(l->isScheduled(&LevelScene::timer));

  world().tapNode(l->pause_btn);
  ASSERT_NE(l->pause_shade, first_shade);
  EXPECT_EQ(l->pause_shade->scaleX(), 1);
  // The old shade is not removed on resume: it stays a child of the level at scale 0, so a later
  // pause adds nodes beside it.
  EXPECT_EQ(first_shade->parent(), l);
  EXPECT_EQ(first_shade->scaleX(), 0);
}

TEST_F(LevelPauseTest, RunningAnimationsFinishUnderThePause) {
  LevelScene* l = start(1);
  tapHidden(0);
  // Read before the pause tap, because that tap can change touch_point and the label's path starts
  // from the tap on the object.
  const engine::Point from = l->touch_point;
  world().tapNode(l->pause_btn);
  world().advance(0.6);
  // The label ends 51 above its start and fully faded, although the pause has stopped the timer
  // and touches: pausing does not stop actions already running.
  EXPECT_EQ(l->plus_label->position(), (engine::Point{from.x, from.y + 51}));
  EXPECT_EQ(l->plus_label->opacity(), 0);
}

TEST_F(LevelPauseTest, SoundButtonSwitchesTheWholeGame) {
  LevelScene* l = start(3);
  backend().clearEvents();
  world().tapNode(l->sound_btn);
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_FLOAT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(l->sound_btn->texture()->name, "level_sound_off_btn.png");
  EXPECT_EQ(l->sound_btn->position(), (engine::Point{896, 38}));
  // Switching off only sets the volume to 0. The music is not paused, so switching on again just
  // needs the volume back at 0.5.
  EXPECT_TRUE(backend().eventsOf("audio", "pauseMusic").empty());
  miss();
  EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});

  backend().clearEvents();
  world().tapNode(l->sound_btn);
  EXPECT_EQ(MUSIC, 1);
  // The click sound is heard when switching off but not when switching on, so the two directions
  // are not symmetrical.
  EXPECT_TRUE(effects().empty());
  EXPECT_FLOAT_EQ(engine::audio().backgroundMusicVolume(), 0.5f);
  EXPECT_EQ(l->sound_btn->texture()->name, "level_sound_btn.png");

  // Left with sound off, the next level starts with sound off.
  world().tapNode(l->sound_btn);
  // MUSIC is still 0 when the new scene sets itself up, and the wait lets the scene change finish
  // before runningLevel() is read.
  l->restart();
  world().advance(1.1);
  LevelScene* next = runningLevel();
  ASSERT_NE(next, l);
  EXPECT_EQ(next->sound_btn->texture()->name, "level_sound_off_btn.png");
  EXPECT_FLOAT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
}

// A level end that was pending when the pause opened builds its overlay above the pause.
// From then on the pause's resume must not bring the level back: no taps, no clock.
TEST_F(LevelPauseTest, ResumeIsDeadOnceALevelEndOverlayStands) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "completion" : "game over");
    startWorld();
    LevelScene* l = start(10);
    if (complete) {
      findAll();
    } else {
      // Each miss costs 5, so five misses reach -25 and start the game over; ten finds at 10 each
      // give 100 in the other case.
      for (int i = 0; i < 5; ++i) miss();
      ASSERT_EQ(l->score, -25);
    }
    // The pause must open before the end overlay appears; the next half second lets the pending
    // level end build it.
    world().tapNode(l->pause_btn);
    ASSERT_NE(l->pause_play_item, nullptr);
    world().advance(0.5);
    ASSERT_NE(complete ? l->lc_shade : l->go_shade, nullptr);
    // The play item still has its size, so the dead resume below is not simply due to a button
    // shrunk to nothing.
    ASSERT_GT(l->pause_play_item->scaleX(), 0);

    backend().clearEvents();
    world().tapNode(l->pause_play_item);
    // Calling the handler directly skips touch delivery, which shows that pause_play() itself
    // refuses and that the overlay on top is not the only barrier.
    l->pause_play();
    EXPECT_FALSE(l->isTouchEnabled());
    EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
    EXPECT_TRUE(effects().empty());
    // The clock is compared with its own earlier text because some time may have passed before the
    // pause.
    const std::string clock = l->timer_label->string();
    world().advance(3);
    EXPECT_EQ(l->timer_label->string(), clock);
    world().tapNode(l->hidden_objects[complete ? 0 : 1]);
    EXPECT_EQ(l->score, complete ? 100 : -25);

    // The end overlay's own buttons still work.
    world().tapNode(complete ? l->lc_restart_item : l->go_restart_item);
    EXPECT_EQ(replacements(), std::vector<std::string>{"Level_10"});
  }
}

}  // namespace
}  // namespace level_testing
