// The native entries and GameApp over the headless world: launch order, restored progress,
// the lifecycle handlers and a re-created surface.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/native_entry.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "screens/progress.h"
#include "tests/support/progress_globals.h"
#include "tests/support/test_world.h"

namespace {

using engine::Event;

// Index of the first event matching type, op and (when given) text; -1 when there is none.
int indexOf(const std::vector<Event>& events, const std::string& type, const std::string& op,
            const std::string& text = "") {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    // An empty text matches every event of that type and op, so an event whose text must be empty
    // cannot be singled out here.
    if (e.type == type && e.op == op && (text.empty() || e.text == text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// An event without text ends in a slash, as in "audio/setMusicVolume/". The value and loop fields
// are left out and need checks of their own.
std::string describe(const Event& e) {
  return e.type + "/" + e.op + "/" + e.text;
}

// Progress lives in globals that outlast a test, so it is reset on both sides: before, to start
// from known values whatever ran earlier, and after, to leave nothing for the next test.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_world::resetProgressGlobals(); }
  void TearDown() override { testing_world::resetProgressGlobals(); }
};

TEST_F(LaunchTest, ModuleLoadKeepsTheHandleAndAsksForVersion0x10004) {
  // Any distinct address serves as the handle, since the test compares the pointer and not what it
  // points to.
  int runtime = 0;
  EXPECT_EQ(hoModuleLoad(&runtime), 0x10004);
  EXPECT_EQ(hoRuntimeHandle(), &runtime);
}

TEST_F(LaunchTest, FreshInstallBuildsTheTitleBeforeTheMusicAndRunsItWithoutAFade) {
  testing_world::TestWorld world({1280, 600});
  hoNativeInit(1280, 600);

  const std::vector<Event>& events = world.backend().events();
  // This line is logged by readWindow inside HelloWorld's init, so its index marks the moment the
  // title is set up. The six decimals come from %f.
  const int title_setup = indexOf(events, "log", "line", "Width=1280.000000");
  const int play = indexOf(events, "audio", "playMusic", "bg.wav");
  const int run = indexOf(events, "scene", "run", "HelloWorld");
  // A missing event has index -1, which would slip through the less-than checks below or index
  // outside the vector, so the test stops here instead.
  ASSERT_GE(title_setup, 0);
  ASSERT_GE(play, 0);
  ASSERT_GE(run, 0);
  EXPECT_LT(title_setup, play);
  EXPECT_LT(play, run);
  EXPECT_TRUE(events[play].loop);
  // The volume set right after the music starts, before the title runs.
  ASSERT_LT(play + 1, run);
  // The title's set-up has already set the volume through showSoundState, so the check takes the
  // event straight after the music start, not the first volume event.
  EXPECT_EQ(describe(events[play + 1]), "audio/setMusicVolume/");
  EXPECT_FLOAT_EQ(events[play + 1].value, 0.5);
  EXPECT_EQ(world.backend().eventsOf("audio", "playMusic").size(), 1u);
  EXPECT_TRUE(world.backend().eventsOf("scene", "replace").empty());

  EXPECT_TRUE(world.director().hasView());
  EXPECT_EQ(world.director().winSize(), (engine::Size{1280, 600}));
  EXPECT_FALSE(world.director().isFading());
  ASSERT_NE(world.layer(), nullptr);
  EXPECT_EQ(world.layer()->className(), "HelloWorld");
  EXPECT_NE(dynamic_cast<app::GameApp*>(engine::Application::instance()), nullptr);

  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(HINTS, 0);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(*progress::scoreGlobal(n), 0) << n;
  // Scores are numbered from 1 but unlock flags from 2, so the two loops start apart.
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(*progress::unlockGlobal(n), 0) << n;
  EXPECT_FLOAT_EQ(engine::audio().backgroundMusicVolume(), 0.5f);
}

TEST_F(LaunchTest, RestoresEveryKeyIntoItsGlobalButNotTheRunningScore) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // store.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ho-launch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "store").string();
  {
    // Progress left by an earlier run.
    testing_world::TestWorld earlier({1024, 768}, "", path);
    // The enclosing block destroys this world before the next one opens the same path, so the
    // values must get across through what was flushed there.
    engine::KeyValueStore& store = engine::store();
    store.setInteger("get_Hints", 4);
    // Each score is different, 101 to 110, and neighbouring unlock flags alternate between 0 and
    // 1, so a key read into the wrong neighbour's global shows up.
    for (int n = 1; n <= 10; ++n) store.setInteger(progress::scoreKey(n), 100 + n);
    for (int n = 2; n <= 10; ++n) store.setInteger(progress::unlockKey(n), n % 2);
    // 999 lies outside 101 to 110, so finding it in a score global later can only mean that this
    // key was restored there.
    store.setInteger("get_score", 999);
    ASSERT_TRUE(store.flush());
  }

  testing_world::TestWorld world({1024, 768}, "", path);
  hoNativeInit(1024, 768);
  EXPECT_EQ(HINTS, 4);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(*progress::scoreGlobal(n), 100 + n) << n;
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(*progress::unlockGlobal(n), n % 2) << n;
  for (int n = 1; n <= 10; ++n) EXPECT_NE(*progress::scoreGlobal(n), 999);
  EXPECT_EQ(MUSIC, 1);
  // Reading the store writes nothing back.
  EXPECT_TRUE(world.backend().eventsOf("store").empty());
  std::filesystem::remove_all(dir);
}

// The vectors are compared whole, so order counts and an empty one demands that no audio event
// occurs.
struct LifecycleCase {
  int music;
  std::vector<std::string> out;   // audio events on entering the background
  std::vector<std::string> back;  // audio events on coming back
};

// GoogleTest finds this overload through argument-dependent lookup and uses it in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
  *os << "MUSIC=" << c.music;
}

class LifecycleTest : public LaunchTest, public ::testing::WithParamInterface<LifecycleCase> {};

// Events of other types are dropped, so whatever else a transition records cannot disturb the
// comparison of the audio order.
std::vector<std::string> audioOps(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const Event& e : events) {
    if (e.type == "audio") out.push_back(e.op);
  }
  return out;
}

TEST_P(LifecycleTest, StopsTheFrameLoopAndPausesSoundOnlyWhileItIsOn) {
  testing_world::TestWorld world;
  hoNativeInit(1024, 768);
  world.frames(10);
  // The global is set directly rather than through flipSound, so the volume and the button image
  // stay as the launch left them and only the switch differs between cases.
  MUSIC = GetParam().music;
  engine::Application* app = engine::Application::instance();
  ASSERT_NE(app, nullptr);

  // Drops the events of the launch, so that the comparison sees just those of the handler.
  world.backend().clearEvents();
  app->applicationDidEnterBackground();
  EXPECT_EQ(audioOps(world.backend().events()), GetParam().out);
  EXPECT_FALSE(world.director().isAnimating());
  // Virtual time stands still while the frame loop is stopped.
  const double before = world.director().time();
  world.frames(30);
  EXPECT_EQ(world.director().time(), before);

  world.backend().clearEvents();
  app->applicationWillEnterForeground();
  EXPECT_EQ(audioOps(world.backend().events()), GetParam().back);
  EXPECT_TRUE(world.director().isAnimating());
  world.frames(1);
  EXPECT_GT(world.director().time(), before);
  EXPECT_EQ(MUSIC, GetParam().music);
}

// With the switch at 1 music comes before effects in both directions; at 0 the handlers must leave
// audio alone.
INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, LifecycleTest,
                         ::testing::Values(LifecycleCase{1,
                                                         {"pauseMusic", "pauseAllEffects"},
                                                         {"resumeMusic", "resumeAllEffects"}},
                                           LifecycleCase{0, {}, {}}),
                         [](const auto& param_info) {
                           // The suffix must be unique within the suite and hold only characters
                           // GoogleTest allows in names, hence two plain words.
                           return std::string(param_info.param.music == 1 ? "SoundOn" : "SoundOff");
                         });

TEST_F(LaunchTest, ASecondSurfaceRebuildsGraphicsInOrderAndChangesNothingElse) {
  testing_world::TestWorld world;
  hoNativeInit(1024, 768);
  // Ninety frames are 1.5 seconds at 60 a second: both scheduled entrances have begun, and the
  // play button's, started at 1.0, is still under way when the second surface arrives.
  world.frames(90);
  // Both values differ from the zeros of a fresh launch, so reading progress from the store a
  // second time would show.
  LVL3_UNLOCK = 1;
  HINTS = 2;
  engine::Scene* title = world.scene();
  engine::Application* app = engine::Application::instance();
  const float volume = engine::audio().backgroundMusicVolume();

  world.backend().clearEvents();
  // The size differs from the first call on purpose: the window size checked below must stay 1024
  // by 768.
  hoNativeInit(800, 480);

  std::vector<std::string> seen;
  // Events of every type are collected, so a second music start or scene change would fail the
  // comparison as surely as a wrong rebuild order.
  for (const Event& e : world.backend().events()) seen.push_back(describe(e));
  const std::vector<std::string> expected = {
      "graphics/rebuild/invalidate_state",          "graphics/rebuild/reload_shaders",
      "graphics/rebuild/init_primitives",           "graphics/rebuild/reload_textures",
      "notification/post/event_come_to_foreground", "graphics/rebuild/reset_defaults",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(world.scene(), title);
  EXPECT_EQ(engine::Application::instance(), app);
  EXPECT_EQ(world.director().winSize(), (engine::Size{1024, 768}));
  EXPECT_EQ(LVL3_UNLOCK, 1);
  EXPECT_EQ(HINTS, 2);
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(engine::audio().backgroundMusicVolume(), volume);
  EXPECT_EQ(engine::audio().backgroundMusic(), "bg.wav");
}

}  // namespace
