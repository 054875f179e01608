/*
 * Formats the clock and score texts, and lists them by running the same formatters over their
 * whole ranges.
 */
#include "screens/level/level_texts.h"

#include <cstdio>

#include "screens/level/level_scene.h"

namespace screens {

std::string clockText(int minutes, int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

std::string scoreText(int score) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", score);
  return text;
}

std::vector<LabelTexts> levelLabelTexts() {
  LabelTexts hud{kHudFont, kHudFontSize, {}};
  // Splits the seconds as LevelScene::timer() does: 120 gives 02:00, 59 gives 00:59.
  for (int left = LevelScene::kStartSeconds; left >= 0; --left) {
    hud.texts.push_back(clockText(left / 60 % 60, left % 60));
  }
  // Steps by one from -25 to 100, a superset of the scores that +10 and -5 reach there.
  for (int score = LevelScene::kFailScore; score <= LevelScene::kMaxScore; ++score) {
    hud.texts.push_back(scoreText(score));
  }
  LabelTexts floating{kFloatingFont, kFloatFontSize, {kAwardText, kPenaltyText}};
  return {hud, floating};
}

}  // namespace screens
