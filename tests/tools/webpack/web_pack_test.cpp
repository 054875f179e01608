// The browser's pack holds fonts cut to the glyphs of the texts the level's labels can show.
// Measured through the desktop's SDL backend, every such text has the size it has with the
// desktop's full faces; and the spacing comes from a legacy kerning table that holds the
// pairs the full faces keep in their OpenType layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "screens/level/level_texts.h"

namespace {

namespace fs = std::filesystem;

// The log lines the font map writes (a fallback, an unreadable face).
class LogLines : public engine::LogSink {
 public:
  void write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class WebPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Platform platform;
    platform.log = &log_;
    engine::install(platform, {});
  }
  void TearDown() override { engine::shutdown(); }
  LogLines log_;
};

TEST_F(WebPackTest, EveryLabelTextMeasuresAsWithTheDesktopsFaces) {
  engine::sdl::FontMap desktop(HO_ASSET_DIR);
  engine::sdl::FontMap web(HO_WEB_PACK_DIR);
  engine::sdl::SdlFontMetrics desktop_metrics(desktop);
  engine::sdl::SdlFontMetrics web_metrics(web);
  int compared = 0;
  for (const screens::LabelTexts& group : screens::levelLabelTexts()) {
    // The cut faces are the pack's own copies, not the desktop's files.
    const fs::path file = web.fileFor(group.font);
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(HO_WEB_PACK_DIR) / "fonts") << group.font;
    EXPECT_LT(fs::file_size(file), fs::file_size(desktop.fileFor(group.font))) << group.font;
    for (const std::string& text : group.texts) {
      const engine::Size want = desktop_metrics.measureText(text, group.font, group.size);
      const engine::Size got = web_metrics.measureText(text, group.font, group.size);
      EXPECT_EQ(got, want) << group.font << " '" << text << "'";
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(WebPackTest, CutFacesHoldEveryGlyphOfTheirTextsAndKernThemAsTheFullFaces) {
  engine::sdl::FontMap desktop(HO_ASSET_DIR);
  engine::sdl::FontMap web(HO_WEB_PACK_DIR);
  for (const screens::LabelTexts& group : screens::levelLabelTexts()) {
    const engine::sdl::FontFace* full = desktop.open(group.font);
    const engine::sdl::FontFace* cut = web.open(group.font);
    ASSERT_NE(full, nullptr) << group.font;
    ASSERT_NE(cut, nullptr) << group.font;
    for (const std::string& text : group.texts) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(cut->hasGlyph(c)) << group.font << " lacks '" << text[i] << "'";
        if (i + 1 == text.size()) continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        EXPECT_EQ(cut->kerning(c, next), full->kerning(c, next))
            << group.font << " '" << text[i] << text[i + 1] << "'";
      }
    }
  }
  // The clock's face sets digits close after the colon through pair kerning, which the cut
  // face keeps in its legacy table.
  const engine::sdl::FontFace* clock = web.open(screens::kHudFont);
  ASSERT_NE(clock, nullptr);
  EXPECT_LT(clock->kerning(':', '5'), 0);
  EXPECT_FALSE(clock->hasGlyph('A')) << "glyphs no label shows are cut";
}

TEST_F(WebPackTest, HoldsEveryOtherFileOfThePackUnchanged) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(HO_ASSET_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' || name == "fonts.txt") continue;
    const fs::path copy = fs::path(HO_WEB_PACK_DIR) / name;
    ASSERT_TRUE(fs::exists(copy)) << name;
    EXPECT_EQ(fs::file_size(copy), entry.file_size()) << name;
    ++files;
  }
  EXPECT_GT(files, 250);
}

// The generated sounds are at most 22.05 kHz (the effects; the music is 11.025 kHz): the page
// mixes at that rate, and no sound's rate went unread.
TEST_F(WebPackTest, PartsGiveTheHighestRateAmongThePacksSounds) {
  std::string parts;
  std::string problem;
  ASSERT_TRUE(engine::readRegularFile(std::string(HO_WEB_PACK_DIR) + "/.web-parts.json", 1 << 20,
                                      parts, problem))
      << problem;
  EXPECT_NE(parts.find("\"mixing_rate\": 22050,"), std::string::npos) << parts;
}

}  // namespace
