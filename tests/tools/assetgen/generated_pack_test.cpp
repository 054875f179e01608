// The generated asset pack: every file the game names is there and readable by the real
// backend, sized to fit the layout, and a second run of the generator writes the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/engine.h"
#include "engine/plist.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_image_loader.h"
#include "screens/pack_manifest.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

std::string pack(const std::string& name) {
  return std::string(HO_ASSET_DIR) + "/" + name;
}

std::vector<char> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every image the game names, from its manifest.
std::vector<std::string> imageNames() {
  std::vector<std::string> names;
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (file.kind == screens::PackFileKind::Image) names.push_back(file.name);
  }
  return names;
}

class AssetPackTest : public sdl_tests::LoggedEngineTest {
 protected:
  engine::Size sizeOf(const std::string& name) {
    engine::Size size;
    EXPECT_EQ(images_.imageSize(pack(name), size), engine::ImageRead::Ok) << name;
    return size;
  }
  engine::sdl::SdlImageLoader images_;
};

TEST_F(AssetPackTest, EveryImageTheGameNamesDecodes) {
  for (const std::string& name : imageNames()) {
    const engine::Size size = sizeOf(name);
    EXPECT_GT(size.width, 0) << name;
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(AssetPackTest, SizesFitTheDesignSpace) {
  // Full-screen pictures cover the 1024 × 768 design space exactly.
  for (const char* name :
       {"main_screen_bg.png", "level_screen_bg.png", "tranceparant.png", "BG1.png", "BG10.png"}) {
    EXPECT_EQ(sizeOf(name), (engine::Size{1024, 768})) << name;
  }
  // The bar frame at (512, 75) spans the bottom HUD: the full width, from y = 0 up to
  // above the hint (111, 44), sound (896, 38) and pause (973, 38) buttons.
  const engine::Size bar = sizeOf("obj_frame.png");
  EXPECT_EQ(bar.width, 1024);
  EXPECT_EQ(bar.height, 150);
  for (const char* name : {"hint_btn.png", "level_sound_btn.png", "pause_btn.png"}) {
    EXPECT_LE(sizeOf(name).height, 88) << name;  // inside the bar, above its bottom edge
  }
  // Sound and pause buttons sit 77 apart: they must not overlap.
  EXPECT_LT(sizeOf("level_sound_btn.png").width, 77);
  // The bar icon at (515, 60) fits the bar.
  EXPECT_LE(sizeOf("level_1_small_obj_1.png").height, 120);
  // Pause buttons at x 312, 512, 712 must not overlap; level cards at 280 and 750 neither.
  EXPECT_LT(sizeOf("play_btn.png").width, 200);
  EXPECT_LT(sizeOf("level1_screen.png").width, 470);
}

TEST_F(AssetPackTest, ParticleFilesParseAndNameAnImageInThePack) {
  for (const char* name : {"bg_particle.plist", "small_obj.plist", "hint_position.plist"}) {
    engine::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::readPlistFile(pack(name), root, error)) << name << ": " << error;
    EXPECT_GT(root.number("maxParticles", 0), 0) << name;
    EXPECT_GT(root.number("particleLifespan", 0), 0) << name;
    const std::string texture = root.string("textureFileName");
    EXPECT_GT(sizeOf(texture).width, 0) << name;
  }
}

TEST_F(AssetPackTest, SoundsAndFontMapArePresentAndPlayable) {
  engine::sdl::SdlAudio audio(HO_ASSET_DIR);
  ASSERT_TRUE(audio.open());
  for (const char* name : {"Button.mp3", "Hint.mp3", "Level complete.mp3", "Level fail.mp3",
                           "Scroll.mp3", "Tap_Incorrect.mp3", "Tap_correct.mp3"}) {
    audio.playEffect(name);
    EXPECT_TRUE(audio.effectLoaded(name)) << name;
  }
  audio.playMusic("bg.wav", true);
  EXPECT_TRUE(audio.musicLoaded());
  // The effects are MP3 data as their names say (a frame sync, not a RIFF header).
  for (const char* name : {"Button.mp3", "Tap_correct.mp3", "Level complete.mp3"}) {
    const std::vector<char> head = bytesOf(pack(name));
    ASSERT_GE(head.size(), 2u) << name;
    EXPECT_EQ(static_cast<unsigned char>(head[0]), 0xff) << name;
    EXPECT_EQ(static_cast<unsigned char>(head[1]) & 0xe0, 0xe0) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(pack("fonts.txt")));
  EXPECT_TRUE(log_.lines.empty());
}

TEST(AssetGenerator, RunsReproducibly) {
  sdl_tests::TempDir dir;
  const std::string command =
      std::string("\"") + HO_ASSETGEN + "\" \"" + dir.path() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::filesystem::path built =
        std::filesystem::path(HO_ASSET_DIR) / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(built)) << entry.path().filename();
    EXPECT_EQ(bytesOf(entry.path()), bytesOf(built))
        << entry.path().filename() << " differs between runs";
    ++compared;
  }
  EXPECT_GT(compared, 250);
}

TEST(AssetGenerator, RefusesAnUnwritableFolder) {
  sdl_tests::TempDir dir;
  dir.write("a_file", std::string("x"));
  const std::string command =
      std::string("\"") + HO_ASSETGEN + "\" \"" + dir.file("a_file") + "/sub\" 2> /dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
