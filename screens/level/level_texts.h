#pragma once

#include <string>
#include <vector>

#include "screens/asset_names.h"

namespace screens {

// The level's labels: their font sizes (the fonts are named in asset_names.h), and the one
// place where their texts are formatted, so that every text they can show can also be listed
// (the browser's pack keeps only the glyphs those need).
inline constexpr float kHudFontSize = 33;    // clock, score and best score: kHudFont
inline constexpr float kFloatFontSize = 30;  // the floating award and penalty: kFloatingFont
inline constexpr const char* kAwardText = "+10";
inline constexpr const char* kPenaltyText = "-5";

// The clock's "MM:SS".
std::string clockText(int minutes, int seconds);
// A score as the score and best-score labels show it.
std::string scoreText(int score);

struct LabelTexts {
  std::string font;
  float size = 0;
  std::vector<std::string> texts;
};

// Every text the level's labels can show, by font and size: the clock from the start time
// down to zero, every score between the failing score and ten finds, and the award and
// penalty.
std::vector<LabelTexts> levelLabelTexts();

}  // namespace screens
