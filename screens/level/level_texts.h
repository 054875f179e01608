#pragma once

#include <string>
#include <vector>

namespace screens {

// The level's labels: their fonts and sizes, and the one place where their texts are
// formatted, so that every text they can show can also be listed (the browser's pack keeps
// only the glyphs those need).
inline constexpr const char* kHudFont = "Marker Felt";  // clock, score and best score
inline constexpr float kHudFontSize = 33;
inline constexpr const char* kFloatFont = "SnowForSanta";  // the floating award and penalty
inline constexpr float kFloatFontSize = 30;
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
