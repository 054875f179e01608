// The title's touches: the sound switch, the play button and the touch log.

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/screens/title/title_world.h"

namespace {

using testing_world::worldCenter;

std::vector<std::string> audioTrace(const std::vector<engine::Event>& events) {
  std::vector<std::string> out;
  for (const engine::Event& e : events) {
    if (e.type != "audio") continue;
    std::string line = e.op;
    if (!e.text.empty()) line += " " + e.text;
    if (e.op == "setMusicVolume") line += " " + std::to_string(e.value);
    out.push_back(line);
  }
  return out;
}

TEST(TitleSoundSwitch, TwoTapsTurnSoundOffWithAClickThenOnWithout) {
  TitleWorld t;
  t.world().advance(1.5);
  HelloWorld* title = t.title();

  t.world().backend().clearEvents();
  t.world().tapNode(title->sound_btn);
  EXPECT_EQ(audioTrace(t.events()),
            (std::vector<std::string>{"playEffect Button.mp3", "setMusicVolume 0.000000"}));
  EXPECT_EQ(title->sound_btn->texture()->name, "main_sound_off_btn.png");
  EXPECT_EQ(MUSIC, 0);

  t.world().advance(0.5);
  t.world().backend().clearEvents();
  t.world().tapNode(title->sound_btn);
  // No click when switching on; the track itself is never stopped or restarted.
  EXPECT_EQ(audioTrace(t.events()), (std::vector<std::string>{"setMusicVolume 0.500000"}));
  EXPECT_EQ(title->sound_btn->texture()->name, "main_sound_btn.png");
  EXPECT_EQ(MUSIC, 1);
}

TEST(TitleSoundSwitch, IsOffScreenForTheFirst0_3sAndIsHitWhereItIsDuringTheSlide) {
  TitleWorld t;
  HelloWorld* title = t.title();
  // Its final place, tapped before the slide starts: nothing happens.
  t.world().frames(10);
  t.world().tapScene(t.design(73.768211f, 74.416718f));
  EXPECT_EQ(MUSIC, 1);
  EXPECT_TRUE(t.world().backend().eventsOf("audio", "playEffect").empty());

  // During the slide, once part of it is on the screen (a finger cannot reach the rest), the
  // switch is hit where it is now, not at its final place.
  t.world().frames(18);
  int guard = 0;
  while (title->sound_btn->worldBoundingBox().maxX() < 20 && ++guard < 120) t.world().frames(1);
  const engine::Point centre = worldCenter(title->sound_btn);
  ASSERT_GT(std::abs(centre.x - t.design(73.768211f, 74.416718f).x), 40.0f);
  const engine::Point now = testing_world::onScreenCenter(title->sound_btn);
  t.world().tapScene(now);
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(t.world().backend().eventsOf("audio", "playEffect").size(), 1u);
}

TEST(TitleSoundSwitch, FirstPressGivesTheSwitchTheUniformMeanScale) {
  TitleWorld t({1280, 600});
  HelloWorld* title = t.title();
  t.world().advance(1.5);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleY(), 0.78125f);
  const float mean = (1.25f + 0.78125f) * 0.5f;

  t.world().tapNode(title->sound_btn);  // the press starts in the tap's first frame
  t.world().frames(5);                  // 0.1 s after the press: the bottom of the dip
  EXPECT_NEAR(title->sound_btn->scaleX(), mean * 0.9f, 1e-4f);
  EXPECT_NEAR(title->sound_btn->scaleY(), mean * 0.9f, 1e-4f);
  t.world().advance(0.5);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleX(), mean);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleY(), mean);

  // A second press dips from the mean again: presses never compound.
  t.world().tapNode(title->sound_btn);
  t.world().advance(0.5);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleX(), mean);
  EXPECT_FLOAT_EQ(title->sound_btn->scaleY(), mean);
}

TEST(TitlePlay, CannotBePressedInTheFirstSecondAndWorksOnceTheDropBringsItOnScreen) {
  TitleWorld t;
  HelloWorld* title = t.title();
  const engine::Point rest = t.design(760.704224f, 309.015839f);
  t.world().frames(30);
  t.world().tapScene(rest);
  EXPECT_TRUE(t.world().backend().eventsOf("scene", "replace").empty());
  EXPECT_EQ(t.world().layer(), title);

  // Wait until the dropping button's centre is inside the window, then tap it there.
  const float top = t.world().director().winSize().height;
  int guard = 0;
  while (worldCenter(title->play_item).y > top - 20 && guard++ < 120) t.world().frames(1);
  ASSERT_LT(worldCenter(title->play_item).y, top - 20);
  ASSERT_GT(title->play_menu->runningActions(), 0u) << "still dropping when tapped";

  // The button keeps falling under the finger, so the touch ends where the button is then.
  t.world().backend().clearEvents();
  t.world().touch(engine::TouchPhase::Began, worldCenter(title->play_item));
  t.world().frames(1);
  t.world().touch(engine::TouchPhase::Ended, worldCenter(title->play_item));
  t.world().frames(1);
  EXPECT_EQ(audioTrace(t.events()), (std::vector<std::string>{"playEffect Button.mp3"}));
  const auto scenes = t.world().backend().eventsOf("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].op, "replace");
  EXPECT_EQ(scenes[0].text, "Level_Screen");
  // The fade started at once; the title is the scene being faded out, its button pressed
  // alongside its pulse.
  EXPECT_TRUE(t.world().director().isFading());
  ASSERT_NE(t.world().director().outgoingScene(), nullptr);
  EXPECT_EQ(t.world().director().outgoingScene()->layer(), title);
  EXPECT_EQ(title->play_item->runningActions(), 2u);
  EXPECT_EQ(t.world().layer()->className(), "Level_Screen");
}

TEST(TitlePlay, IsSilentWithSoundOff) {
  TitleWorld t({1024, 768}, 0);
  t.world().advance(2.0);
  t.world().backend().clearEvents();
  t.world().tapNode(t.title()->play_item);
  EXPECT_TRUE(t.world().backend().eventsOf("audio", "playEffect").empty());
  EXPECT_EQ(t.world().backend().eventsOf("scene", "replace").size(), 1u);
  EXPECT_EQ(MUSIC, 0);
}

TEST(TitleTouches, KeepTheLastPointAndLogItWhenTheTouchEnds) {
  TitleWorld t;
  t.world().advance(2.0);
  t.world().backend().clearEvents();
  t.world().touch(engine::TouchPhase::Began, {300, 500});
  t.world().frames(1);
  EXPECT_EQ(t.title()->touch_point, (engine::Point{300, 500}));
  t.world().touch(engine::TouchPhase::Moved, {320, 510});
  t.world().frames(1);
  EXPECT_EQ(t.title()->touch_point, (engine::Point{320, 510}));
  t.world().touch(engine::TouchPhase::Ended, {330.5f, 520.25f});
  t.world().frames(1);
  EXPECT_EQ(t.world().backend().logLines(),
            (std::vector<std::string>{"X==>330.500000,Y==520.250000"}));
  // A tap away from the switch changes nothing.
  EXPECT_EQ(MUSIC, 1);
  EXPECT_TRUE(t.world().backend().eventsOf("audio").empty());
}

}  // namespace
