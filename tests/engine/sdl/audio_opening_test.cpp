// The sound device opened on a thread of its own: the game draws its first frame while the
// device is still opening; what the game asks of the audio meanwhile is carried out, in
// order, once the device is there; with no device, one log line and silence.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "app/native_entry.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_backend.h"
#include "screens/pack_manifest.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// Holds the opening thread back until released.
class Gate {
 public:
  std::function<void()> hook() {
    return [this] { opened_.get_future().wait(); };
  }
  void release() { opened_.set_value(); }

 private:
  std::promise<void> opened_;
};

class AudioOpeningTest : public sdl_tests::LoggedEngineTest {
 protected:
  void SetUp() override {
    LoggedEngineTest::SetUp();
    dir_.write("loop.wav", sdl_tests::tinyWave());
    dir_.write("tap.mp3", sdl_tests::tinyWave());
    dir_.write("broken.mp3", std::string("RIFF but no sound"));
  }
  sdl_tests::TempDir dir_;
};

TEST_F(AudioOpeningTest, CallsMadeWhileOpeningAreCarriedOutInOrderOnceOpen) {
  engine::sdl::SdlAudio audio(dir_.path());
  Gate gate;
  audio.setBeforeOpening(gate.hook());
  audio.openInBackground({"tap.mp3", "broken.mp3"});
  audio.playMusic("loop.wav", true);
  audio.setMusicVolume(0.5f);
  audio.pauseMusic();
  audio.playEffect("tap.mp3");
  audio.poll();
  EXPECT_TRUE(audio.isOpening());
  EXPECT_FALSE(audio.musicLoaded());
  EXPECT_FALSE(audio.effectLoaded("tap.mp3"));

  gate.release();
  audio.finishOpening();
  ASSERT_TRUE(audio.isOpen());
  EXPECT_TRUE(audio.musicLoaded());
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_EQ(Mix_PausedMusic(), 1);  // paused after it started, as asked
  EXPECT_TRUE(audio.effectLoaded("tap.mp3"));
  EXPECT_FALSE(audio.effectLoaded("loop.wav"));  // the music streams; it is no effect
  // The unplayable file found by the preload is reported once, from the caller's thread.
  EXPECT_EQ(log_.count("broken.mp3"), 1);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(AudioOpeningTest, NoDeviceMeansOneLineAndSilence) {
  const sdl_tests::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::sdl::SdlAudio audio(dir_.path());
  audio.openInBackground({"tap.mp3"});
  audio.playMusic("loop.wav", true);
  audio.playEffect("tap.mp3");
  audio.finishOpening();
  EXPECT_FALSE(audio.isOpen());
  EXPECT_FALSE(audio.isOpening());
  audio.playEffect("tap.mp3");
  EXPECT_FALSE(audio.musicLoaded());
  EXPECT_EQ(log_.count("no audio device"), 1);
  EXPECT_EQ(log_.lines.size(), 1u);
}

// A second opening after one that found no device is as quick to start as the first: a
// poll while it is still under way does not wait for it.
TEST_F(AudioOpeningTest, ASecondOpeningDoesNotHoldUpThePoll) {
  engine::sdl::SdlAudio audio(dir_.path());
  {
    const sdl_tests::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    audio.openInBackground({});
    audio.finishOpening();
  }
  ASSERT_FALSE(audio.isOpen());
  Gate gate;
  audio.setBeforeOpening(gate.hook());
  audio.openInBackground({});
  std::thread release([&gate] {
    SDL_Delay(50);
    gate.release();
  });
  audio.poll();
  EXPECT_TRUE(audio.isOpening());
  release.join();
  audio.finishOpening();
  EXPECT_TRUE(audio.isOpen());
}

TEST_F(AudioOpeningTest, ClosingWhileStillOpeningWaitsForTheThread) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Gate gate;
  std::thread release;
  {
    engine::sdl::SdlAudio audio(dir_.path());
    audio.setBeforeOpening(gate.hook());
    audio.openInBackground({});
    audio.playMusic("loop.wav", true);
    release = std::thread([&gate] {
      SDL_Delay(20);
      gate.release();
    });
  }  // the destructor waits for the opening, then closes the device it opened
  release.join();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(log_.lines.empty());
}

// A player closed while its sound device is still opening: the backend lets the opening
// finish before it takes SDL's video down, so that the two threads never start and stop
// SDL's subsystems at the same time.
TEST(AudioOpeningGame, ABackendClosedWhileTheDeviceOpensKeepsItsVideoUntilTheOpeningEnds) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  engine::sdl::SdlBackend::Options options;
  options.target = engine::sdl::SdlBackend::Target::Window;
  options.size = {64, 48};
  options.asset_root = HO_DEFAULT_ASSET_DIR;
  options.audio = false;
  options.renderer = engine::sdl::RendererChoice::Software;
  std::string error;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(backend, nullptr) << error;

  Gate gate;
  std::atomic<bool> video_while_opening{false};
  backend->audio().setBeforeOpening([&] {
    gate.hook()();
    video_while_opening = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  });
  backend->audio().openInBackground({});
  std::thread release([&gate] {
    SDL_Delay(20);
    gate.release();
  });
  backend.reset();
  release.join();
  EXPECT_TRUE(video_while_opening);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0u);
}

TEST(AudioOpeningGame, TheFirstFrameComesBeforeTheDeviceIsReady) {
  engine::sdl::SdlBackend::Options options;
  options.asset_root = HO_DEFAULT_ASSET_DIR;
  options.audio = false;
  std::string error;
  auto backend = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(backend, nullptr) << error;
  Gate gate;
  engine::sdl::SdlAudio& audio = backend->audio();
  audio.setBeforeOpening(gate.hook());
  audio.openInBackground(screens::packFileNames(screens::PackFileKind::Effect));

  engine::install(backend->platform(), {HO_DEFAULT_ASSET_DIR, ""});
  hoModuleLoad(nullptr);
  hoNativeInit(1024, 768);
  engine::director().frame(0);
  EXPECT_EQ(engine::director().framesDrawn(), 1u);
  EXPECT_TRUE(audio.isOpening());
  // The title screen is on the surface: its background is not black.
  const sdl_tests::Pixel p = sdl_tests::pixelAt(backend->surface(), 512, 100);
  EXPECT_GT(p.r + p.g + p.b, 0);

  gate.release();
  audio.finishOpening();
  EXPECT_TRUE(audio.isOpen());
  EXPECT_EQ(Mix_PlayingMusic(), 1);  // the launch's background music, started late
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  engine::shutdown();
}

}  // namespace
