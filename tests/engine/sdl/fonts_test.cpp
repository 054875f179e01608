// Font names resolve through the pack's font map; unknown names, a missing map and font
// files that do not open fall back to the fallback face with one log line, never a crash.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

using FontMapTest = sdl_tests::LoggedEngineTest;

TEST_F(FontMapTest, ThePacksNamesMapToRealFaces) {
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  const std::string marker = fonts.fileFor("Marker Felt");
  const std::string snow = fonts.fileFor("SnowForSanta");
  const std::string fallback = fonts.fileFor("*");
  EXPECT_FALSE(marker.empty());
  EXPECT_FALSE(snow.empty());
  EXPECT_NE(marker, fallback);
  EXPECT_NE(snow, fallback);
  EXPECT_NE(marker, snow);
  EXPECT_TRUE(log_.lines.empty());
  engine::sdl::SdlFontMetrics metrics(fonts);
  const engine::Size size = metrics.measureText("02:00", "Marker Felt", 33);
  EXPECT_GT(size.width, 40);
  EXPECT_GT(size.height, 25);
  EXPECT_LT(size.height, 80);
  EXPECT_GT(metrics.measureText("02:00:00", "Marker Felt", 33).width, size.width);
}

TEST_F(FontMapTest, SizesComeAndGoButFewFacesStayOpen) {
  // A window resized many times asks for text at many sizes.
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  TTF_Font* last = nullptr;
  for (int points = 10; points <= 60; ++points) {
    last = fonts.open("Marker Felt", points);
    ASSERT_NE(last, nullptr) << points;
    EXPECT_LE(fonts.openFaces(), engine::sdl::FontMap::kMaxOpenFaces);
  }
  EXPECT_EQ(fonts.open("Marker Felt", 60), last);   // the latest is still open
  TTF_Font* again = fonts.open("Marker Felt", 10);  // closed long ago: opened afresh
  ASSERT_NE(again, nullptr);
  EXPECT_GT(TTF_FontHeight(again), 0);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FontMapTest, UnknownNameFallsBackWithOneLogLine) {
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  EXPECT_EQ(fonts.fileFor("Comic Papyrus"), fonts.fileFor("*"));
  EXPECT_EQ(fonts.fileFor("Comic Papyrus"), fonts.fileFor("*"));
  EXPECT_NE(fonts.open("Comic Papyrus", 20), nullptr);
  EXPECT_EQ(log_.count("Comic Papyrus"), 1);
}

TEST_F(FontMapTest, BadMapsAndFontFilesFallBack) {
  sdl_tests::TempDir dir;
  dir.write("empty.ttf", std::string());
  dir.write("garbage.ttf", std::string(4000, 'x'));
  dir.write("fonts.txt",
            "# comment line\n"
            "no equals sign here\n"
            "Empty = empty.ttf\n"
            "Garbage = garbage.ttf\n"
            "Missing = nowhere/none.ttf\n"
            " = orphan.ttf\n");
  engine::sdl::FontMap fonts(dir.path());
  engine::sdl::SdlFontMetrics metrics(fonts);
  for (const char* name : {"Empty", "Garbage", "Missing"}) {
    log_.lines.clear();
    // The map has no "*" line: the built-in fallback face answers.
    EXPECT_EQ(fonts.fileFor(name), fonts.fileFor("*")) << name;
    EXPECT_EQ(log_.count(name), 1) << name;
    EXPECT_GT(metrics.measureText("abc", name, 20).width, 0) << name;
  }
}

// A map or a listed font that is a named pipe must not block the game.
TEST_F(FontMapTest, PipesWhereFilesShouldBeFallBackWithoutBlocking) {
  {
    sdl_tests::TempDir dir;
    sdl_tests::StalledPipe map(dir.file("fonts.txt"));
    engine::sdl::FontMap fonts(dir.path());
    EXPECT_EQ(log_.count("is not a regular file"), 1);
    EXPECT_FALSE(map.rescued()) << "the font map reader blocked on a named pipe";
  }
  sdl_tests::TempDir dir;
  sdl_tests::StalledPipe face(dir.file("pipe.ttf"));
  dir.write("fonts.txt", "Piped = pipe.ttf\n");
  engine::sdl::FontMap fonts(dir.path());
  log_.lines.clear();
  EXPECT_EQ(fonts.fileFor("Piped"), fonts.fileFor("*"));
  EXPECT_EQ(log_.count("Piped"), 1);
  EXPECT_FALSE(face.rescued()) << "the font opener blocked on a named pipe";
}

TEST_F(FontMapTest, MissingMapStillMeasures) {
  sdl_tests::TempDir dir;
  engine::sdl::FontMap fonts(dir.path());
  EXPECT_EQ(log_.count("font map"), 1);
  engine::sdl::SdlFontMetrics metrics(fonts);
  EXPECT_GT(metrics.measureText("+10", "SnowForSanta", 30).width, 0);
  EXPECT_GT(metrics.measureText("", "SnowForSanta", 30).height, 0);
}

}  // namespace
