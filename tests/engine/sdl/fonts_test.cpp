// Font names resolve through the pack's font map; unknown names, a missing map and font
// files that do not open fall back to the fallback face with one log line, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_backend.h"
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

// A face's file cut short on disk while the game runs (a pack updated under it, a copy
// broken off): the text being drawn or measured then, and every later one, uses the fallback
// face after one line, and the process lives on. Run in a child process, so that a crash
// fails the test instead of ending the suite; the child's exit code says what went wrong.
int drawAndMeasureAfterTheCut(const std::string& pack) {
  sdl_tests::LogCapture log;
  std::string error;
  auto backend = sdl_tests::installOffscreen({200, 100}, pack, log, error);
  if (backend == nullptr) return 2;
  engine::FontMetrics& metrics = backend->fontMetrics();
  const std::string text = "Wavy 42";
  const engine::Size fallback = metrics.measureText(text, "*", 30);
  // Both faces are in use, and differ from the fallback, before their files are cut.
  for (const char* font : {"Drawn", "Measured"}) {
    if (metrics.measureText("ok", font, 30).width == metrics.measureText("ok", "*", 30).width)
      return 3;
  }
  std::filesystem::resize_file(pack + "/drawn.ttf", 16);
  std::filesystem::resize_file(pack + "/measured.ttf", 16);
  const std::string font = "Drawn";
  engine::RenderItem item;
  item.kind = engine::RenderItem::Kind::Text;
  item.text = &text;
  item.font = &font;
  item.font_size = 30;
  item.color = {255, 255, 255};
  item.size = fallback;
  item.center = {100, 50};
  engine::RenderList list;
  list.push(item);
  backend->renderer().render(list, {200, 100});
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) lit += sdl_tests::pixelAt(backend->surface(), x, y).r > 0;
  const engine::Size measured = metrics.measureText(text, "Measured", 30);
  const engine::Size drawn = metrics.measureText(text, "Drawn", 30);
  engine::shutdown();
  for (const std::string& line : log.lines) std::fprintf(stderr, "%s\n", line.c_str());
  if (lit < 100) return 4;
  if (measured.width != fallback.width || drawn.width != fallback.width) return 5;
  return log.count("was cut short on disk") == 2 ? 0 : 6;
}

TEST(FontFaceCutShortTest, TextsFallBackAndTheGameGoesOn) {
  sdl_tests::TempDir dir;
  {
    engine::sdl::FontMap pack(HO_ASSET_DIR);
    namespace fs = std::filesystem;
    fs::copy_file(pack.fileFor("Marker Felt"), dir.file("drawn.ttf"));
    fs::copy_file(pack.fileFor("Marker Felt"), dir.file("measured.ttf"));
    fs::copy_file(pack.fileFor("*"), dir.file("fallback.ttf"));
  }
  dir.write("fonts.txt", "Drawn = drawn.ttf\nMeasured = measured.ttf\n* = fallback.ttf\n");
  EXPECT_EXIT(std::_Exit(drawAndMeasureAfterTheCut(dir.path())), ::testing::ExitedWithCode(0),
              "font file '.*drawn.ttf' was cut short on disk(.|\n)*"
              "font file '.*measured.ttf' was cut short on disk");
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
