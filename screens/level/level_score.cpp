// Score and countdown: the one-second tick, the +10 award and the -5 penalty.

#include <cstdio>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "screens/effects.h"
#include "screens/level/level_scene.h"
#include "screens/screen_setup.h"

namespace {

constexpr float kFloatFontSize = 30;
constexpr double kRiseSeconds = 0.5;
// The rise is 50 window pixels plus the vertical factor itself (a sum, not a product).
constexpr float kRisePixels = 50;

void setNumber(engine::Label* label, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  label->setString(text);
}

}  // namespace

void LevelScene::timer() {
  time_left -= 1;
  time_sec = time_left % 60;
  time_min = (time_left / 60) % 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", time_min, time_sec);
  timer_label->setString(text);
  if (time_min == 0 && time_sec == 0) gameover();
}

engine::Label* LevelScene::float_label(const char* text, engine::Color3B color, const char* name) {
  engine::Label* label = addChild(engine::Label::create(text, "SnowForSanta", kFloatFontSize));
  label->setName(name);
  label->setPosition(touch_point);
  label->setScale(scaleX, scaleY);
  label->setColor(color);
  const engine::Point top{touch_point.x, touch_point.y + kRisePixels + scaleY};
  label->runAction(engine::sequence(engine::moveTo(kRiseSeconds, top), engine::fadeOut(0)));
  return label;
}

void LevelScene::scoremethod() {
  score += 10;
  engine::store().setInteger(progress::kScoreKey, score);
  engine::store().flush();
  plus_label = float_label("+10", {255, 255, 255}, "plus_label");
  setNumber(score_label, score);
}

void LevelScene::minusscore() {
  // A tap inside the object bar spares the next miss, once.
  if (bar_tapped == 1) {
    bar_tapped = 0;
    return;
  }
  screens::playEffect("Tap_Incorrect.mp3");
  minus_label = float_label("-5", {255, 0, 0}, "minus_label");
  score -= 5;
  setNumber(score_label, score);
}
