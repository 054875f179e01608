// Font names resolve through the pack's font map; unknown names, a missing map and font
// files that do not open fall back to the fallback face with one log line, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

TEST_F(FontMapTest, TextsAreDrawnInTheBoxTheyMeasure) {
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  engine::sdl::SdlFontMetrics metrics(fonts);
  const engine::sdl::FontFace* face = fonts.open("Marker Felt");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(fonts.open("Marker Felt"), face) << "one face serves every size";
  for (const char* font : {"Marker Felt", "SnowForSanta", "*"}) {
    for (int points : {9, 33, 60}) {
      for (const char* text : {"02:00", "Wy", "f", "Größe", " "}) {
        const engine::Size size = metrics.measureText(text, font, static_cast<float>(points));
        SDL_Surface* drawn = fonts.open(font)->render(text, points);
        ASSERT_NE(drawn, nullptr) << font << " '" << text << "' " << points;
        EXPECT_EQ(drawn->w, static_cast<int>(size.width)) << font << " '" << text << "'";
        EXPECT_EQ(drawn->h, static_cast<int>(size.height)) << font << " '" << text << "'";
        EXPECT_GT(size.height, points * 0.9f) << font;
        int inked = 0;
        const auto* pixels = static_cast<const std::uint32_t*>(drawn->pixels);
        for (int i = 0; i < drawn->w * drawn->h; ++i) inked += (pixels[i] >> 24) > 128;
        if (std::string(text) != " ") {
          EXPECT_GT(inked, 0) << font << " '" << text << "'";
        }
        SDL_FreeSurface(drawn);
      }
    }
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(FontMapTest, FullFacesKernFromTheirLayoutTable) {
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  // The clock's face kerns digits close after the colon only in its OpenType layout.
  const engine::sdl::FontFace* clock = fonts.open("Marker Felt");
  ASSERT_NE(clock, nullptr);
  EXPECT_LT(clock->kerning(':', '5'), 0);
  EXPECT_EQ(clock->kerning('5', '5'), 0);
  const float spaced = clock->measure("01:", 40).width + clock->measure("57", 40).width;
  EXPECT_LT(clock->measure("01:57", 40).width, spaced - 2);
}

TEST(Utf8Decoding, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* text;
    std::vector<char32_t> want;
  };
  const Case cases[] = {
      {"a\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', 0xF6, 0x20AC, 0x1F600}},
      {"\xC3", {0xFFFD}},                     // cut short
      {"\xE2\x82z", {0xFFFD, 0xFFFD, U'z'}},  // cut short before another
      {"\x80\xBF", {0xFFFD, 0xFFFD}},         // stray continuations
      {"\xC0\xAF\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},                          // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},              // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(engine::sdl::decodeUtf8(c.text), c.want) << c.text;
}

TEST_F(FontMapTest, UnknownNameFallsBackWithOneLogLine) {
  engine::sdl::FontMap fonts(HO_ASSET_DIR);
  EXPECT_EQ(fonts.fileFor("Comic Papyrus"), fonts.fileFor("*"));
  EXPECT_EQ(fonts.fileFor("Comic Papyrus"), fonts.fileFor("*"));
  EXPECT_NE(fonts.open("Comic Papyrus"), nullptr);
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
