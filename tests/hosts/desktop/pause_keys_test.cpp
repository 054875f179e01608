// P, Space and Escape in a level: a tap on the pause button's centre (or the pause overlay's
// resume button) that the level's own rules answer, its end queued for the next frame; nothing on
// other screens, after the level has ended, with a shortcut's modifiers or on a held key's repeats.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "hosts/common/scene_nodes.h"
#include "hosts/desktop/pause_keys.h"
#include "screens/level/levels.h"
#include "screens/levelselect/level_screen.h"
#include "screens/title/hello_world.h"
#include "tests/support/progress_globals.h"
#include "tests/support/test_world.h"

namespace {

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

class PauseKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_world::resetProgressGlobals();
    world_.runScene(screens::levelScene(1));
    world_.frames(2);
  }

  // One key press as the player's loop takes it: the events, then two frames.
  void press(const SDL_Event& event, bool fullscreen = false) {
    keys_.handle(event, fullscreen);
    for (int i = 0; i < 2; ++i) {
      world_.frames(1);
      keys_.afterFrame();
    }
  }
  bool paused() { return !world_.layer()->isTouchEnabled(); }
  int clicks() {
    int n = 0;
    for (const engine::Event& e : world_.backend().events())
      n += e.op == "playEffect" && e.text == "Button.mp3";
    return n;
  }
  const engine::Node* node(const char* name) { return hosts::latestNamed(world_.scene(), name); }

  testing_world::TestWorld world_{{1280, 720}};
  desktop::PauseKeys keys_;
};

TEST_F(PauseKeysTest, PauseAndResumeAsATapOnTheButtonWould) {
  const struct {
    const char* what;
    SDL_Event event;
    bool fullscreen;
    bool paused;
  } steps[] = {
      {"P pauses", key(SDLK_p), false, true},
      {"Space resumes", key(SDLK_SPACE), false, false},
      {"Space pauses", key(SDLK_SPACE), false, true},
      {"a held key's repeat does nothing", key(SDLK_SPACE, KMOD_NONE, 1), false, true},
      {"shifted P resumes", key(SDLK_p, KMOD_LSHIFT), false, false},
      {"Ctrl+P is no press", key(SDLK_p, KMOD_LCTRL), false, false},
      {"Alt+Space is no press", key(SDLK_SPACE, KMOD_LALT), false, false},
      {"Escape in full screen leaves it instead", key(SDLK_ESCAPE), true, false},
      {"Escape in a window pauses", key(SDLK_ESCAPE), false, true},
      {"Escape in full screen does not resume", key(SDLK_ESCAPE), true, true},
      {"Escape in a window resumes", key(SDLK_ESCAPE), false, false},
      {"another key does nothing", key(SDLK_a), false, false},
  };
  for (const auto& step : steps) {
    const bool before = paused();
    world_.backend().clearEvents();
    press(step.event, step.fullscreen);
    EXPECT_EQ(paused(), step.paused) << step.what;
    // The button's click, as a tap plays it, whenever the key pressed something.
    EXPECT_EQ(clicks(), before != step.paused ? 1 : 0) << step.what;
  }
  // The level's own nodes tell the same: two overlays built, both shrunk away again.
  const engine::Node* resume = node("pause_play_item");
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->scaleX(), 0);
}

TEST_F(PauseKeysTest, TheTapBeginsAtTheButtonsCentreAndEndsInTheNextFrame) {
  struct Phase {
    engine::TouchPhase phase;
    int touch;
    engine::Point view;
  };
  std::vector<Phase> sent;
  desktop::PauseKeys keys([&](engine::TouchPhase phase, int touch, engine::Point view) {
    sent.push_back({phase, touch, view});
  });
  const engine::Point pause = hosts::viewCentre(*node("pause_btn"), {1280, 720});
  keys.handle(key(SDLK_p), false);
  keys.handle(key(SDLK_SPACE), false);  // a second key in the same frame: one tap at a time
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(sent[0].touch, desktop::PauseKeys::kKeyTouch);
  EXPECT_EQ(sent[0].view, pause);
  EXPECT_TRUE(keys.tapping());
  keys.afterFrame();  // the frame delivered the began phase: the end goes to the next one
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].phase, engine::TouchPhase::Ended);
  EXPECT_EQ(sent[1].touch, desktop::PauseKeys::kKeyTouch);
  EXPECT_EQ(sent[1].view, pause);
  EXPECT_FALSE(keys.tapping());
  keys.afterFrame();
  EXPECT_EQ(sent.size(), 2u);

  // With the overlay open, the press lands on its resume button instead.
  world_.tapNode(node("pause_btn"));
  ASSERT_TRUE(paused());
  const std::optional<engine::Point> at =
      desktop::pauseButtonPoint(world_.scene(), world_.director().winSize());
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, hosts::viewCentre(*node("pause_play_item"), {1280, 720}));
}

TEST_F(PauseKeysTest, NothingToPressOutsideALevelOrOnceItHasEnded) {
  // The clock runs out: the game-over overlay opens and the level is over.
  world_.advance(121);
  ASSERT_NE(node("go_shade"), nullptr);
  EXPECT_FALSE(desktop::pauseButtonPoint(world_.scene(), {1280, 720}).has_value());
  world_.backend().clearEvents();
  press(key(SDLK_p));
  EXPECT_EQ(clicks(), 0);

  world_.runScene(HelloWorld::scene());
  world_.frames(2);
  EXPECT_FALSE(desktop::pauseButtonPoint(world_.scene(), {1280, 720}).has_value());
  world_.runScene(Level_Screen::scene());
  world_.frames(2);
  EXPECT_FALSE(desktop::pauseButtonPoint(world_.scene(), {1280, 720}).has_value());
  EXPECT_FALSE(desktop::pauseButtonPoint(nullptr, {1280, 720}).has_value());
}

}  // namespace
