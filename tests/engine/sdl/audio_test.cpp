// Sound through SDL2_mixer on SDL's dummy audio driver: effects load by content whatever
// their extension, and missing, empty, damaged or refused sounds are silent after one log
// line per file; without any device everything is silent after one line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/sdl/sdl_audio.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

class SdlAudioTest : public sdl_tests::LoggedEngineTest {
 protected:
  void SetUp() override {
    LoggedEngineTest::SetUp();
    dir_.write("good.mp3", sdl_tests::tinyWave());  // WAVE data under an .mp3 name
    dir_.write("loop.wav", sdl_tests::tinyWave());
    dir_.write("empty.mp3", std::string());
    dir_.write("damaged.mp3", std::string("RIFF\x10\x00\x00\x00WAVEfmt garbage", 24));
    dir_.write("notes.txt", std::string("not a sound"));
  }
  sdl_tests::TempDir dir_;
};

TEST_F(SdlAudioTest, EffectsLoadByContentAndBadOnesStaySilent) {
  engine::sdl::SdlAudio audio(dir_.path());
  ASSERT_TRUE(audio.open());
  audio.playEffect("good.mp3");
  EXPECT_TRUE(audio.effectLoaded("good.mp3"));
  EXPECT_TRUE(log_.lines.empty());
  for (const char* name :
       {"missing.mp3", "empty.mp3", "damaged.mp3", "notes.txt", "../good.mp3", "/etc/x.wav"}) {
    log_.lines.clear();
    audio.playEffect(name);
    audio.playEffect(name);
    EXPECT_FALSE(audio.effectLoaded(name)) << name;
    EXPECT_EQ(log_.lines.size(), 1u) << name;
  }
  audio.pauseAllEffects();
  audio.resumeAllEffects();
}

TEST_F(SdlAudioTest, PreloadDecodesTheNamedSoundsOnly) {
  engine::sdl::SdlAudio audio(dir_.path());
  ASSERT_TRUE(audio.open());
  log_.lines.clear();
  audio.preloadEffects({"damaged.mp3", "empty.mp3", "good.mp3"});
  EXPECT_TRUE(audio.effectLoaded("good.mp3"));
  // The music track is streamed when it plays; it is never decoded whole as an effect.
  EXPECT_FALSE(audio.effectLoaded("loop.wav"));
  EXPECT_EQ(log_.lines.size(), 2u);  // empty and damaged, once each
}

TEST_F(SdlAudioTest, MusicLoopsAtTheSetVolumeAndBadMusicIsSilent) {
  engine::sdl::SdlAudio audio(dir_.path());
  ASSERT_TRUE(audio.open());
  audio.playMusic("loop.wav", true);
  EXPECT_TRUE(audio.musicLoaded());
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  const std::pair<float, int> volumes[] = {{0.5f, 64},  {0.0f, 0},  {1.0f, 128},
                                           {2.0f, 128}, {-1.0f, 0}, {NAN, 0}};
  for (auto [volume, mixer] : volumes) {
    audio.setMusicVolume(volume);
    EXPECT_EQ(audio.musicVolume(), mixer) << volume;
    EXPECT_EQ(Mix_VolumeMusic(-1), mixer) << volume;
  }
  audio.pauseMusic();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  audio.resumeMusic();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  for (const char* name : {"missing.wav", "empty.mp3", "damaged.mp3"}) {
    log_.lines.clear();
    audio.playMusic(name, true);
    EXPECT_FALSE(audio.musicLoaded()) << name;
    EXPECT_EQ(log_.lines.size(), 1u) << name;
  }
}

// Sounds are read by the engine's bounded reader: a named pipe never blocks the game.
TEST_F(SdlAudioTest, PipesWhereSoundsShouldBeStaySilentWithoutBlocking) {
  sdl_tests::StalledPipe effect(dir_.file("Button.mp3"));
  sdl_tests::StalledPipe music(dir_.file("bg.wav"));
  engine::sdl::SdlAudio audio(dir_.path());
  ASSERT_TRUE(audio.open());
  audio.preloadEffects({"Button.mp3"});
  audio.playEffect("Button.mp3");
  EXPECT_FALSE(audio.effectLoaded("Button.mp3"));
  audio.playMusic("bg.wav", true);
  EXPECT_FALSE(audio.musicLoaded());
  EXPECT_EQ(log_.count("is not a regular file"), 2);
  EXPECT_FALSE(effect.rescued() || music.rescued()) << "a sound reader blocked on a named pipe";
}

// A track cut short on disk while it plays (a pack updated under the game, a copy broken
// off) ends early: the process lives on, and playing the track again says why it is silent.
// Run in a child process, so that a crash fails the test instead of ending the suite.
TEST_F(SdlAudioTest, MusicCutShortOnDiskWhilePlayingEndsEarly) {
  dir_.write("long.wav", sdl_tests::tinyWave(22050 * 4));  // 4 s, far more than is read ahead
  EXPECT_EXIT(
      {
        engine::sdl::SdlAudio audio(dir_.path());
        if (!audio.open()) std::_Exit(2);
        audio.playMusic("long.wav", false);
        if (!audio.musicLoaded() || Mix_PlayingMusic() != 1) std::_Exit(3);
        std::filesystem::resize_file(dir_.file("long.wav"), 16);
        // The mixer reads on while it plays; what is gone ends the track well before 4 s.
        for (int waited = 0; Mix_PlayingMusic() == 1 && waited < 3000; waited += 10) SDL_Delay(10);
        if (Mix_PlayingMusic() == 1) std::_Exit(4);
        audio.poll();
        audio.poll();
        audio.playMusic("long.wav", false);
        for (const std::string& line : log_.lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::_Exit(audio.musicLoaded() ? 5 : 0);
      },
      ::testing::ExitedWithCode(0),
      "music 'long.wav' was cut short on disk while it played; it stops\n"
      "sdl: cannot load music 'long.wav' .*it stays silent");
}

TEST_F(SdlAudioTest, NoDeviceMeansSilenceAfterOneLine) {
  const sdl_tests::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::sdl::SdlAudio audio(dir_.path());
  EXPECT_FALSE(audio.open());
  audio.playMusic("loop.wav", true);
  audio.setMusicVolume(0.5f);
  audio.playEffect("good.mp3");
  audio.pauseMusic();
  audio.resumeAllEffects();
  EXPECT_FALSE(audio.effectLoaded("good.mp3"));
  EXPECT_EQ(log_.lines.size(), 1u);
}

}  // namespace
