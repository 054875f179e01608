// Score and countdown: the one-second tick, the +10 award and the -5 penalty.

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "screens/asset_names.h"
#include "screens/level/level_fields.h"
#include "screens/level/level_scene.h"
#include "screens/level/level_texts.h"
#include "screens/progress.h"
#include "screens/sound.h"

namespace {

constexpr double kRiseSeconds = 0.5;
// The rise is 50 window pixels plus the vertical factor itself (a sum, not a product).
constexpr float kRisePixels = 50;

}  // namespace

void LevelScene::timer() {
  time_left -= 1;
  time_sec = time_left % 60;
  time_min = (time_left / 60) % 60;
  timer_label->setString(screens::clockText(time_min, time_sec));
  if (time_min != 0 || time_sec != 0) return;
  if (settle_end(End::GameOver) && !isScheduled(&LevelScene::gameover)) {
    gameover();
  } else {
    // The clock ran out while an end decided earlier waits for its overlay: that end stands
    // and opens when it is due; the clock stops at 00:00.
    unschedule(&LevelScene::timer);
  }
}

void LevelScene::float_label(engine::Label*& field, const char* text, engine::Color3B color) {
  engine::Label* label = screens::levelBuilder(*this).add(
      field, engine::Label::create(text, screens::kFloatingFont, screens::kFloatFontSize));
  label->setPosition(touch_point);
  label->setScale(scaleX, scaleY);
  label->setColor(color);
  const engine::Point top{touch_point.x, touch_point.y + kRisePixels + scaleY};
  label->runAction(engine::sequence(engine::moveTo(kRiseSeconds, top), engine::fadeOut(0)));
}

void LevelScene::scoremethod() {
  score += kAwardPoints;
  engine::store().setInteger(progress::kScoreKey, score);
  engine::store().flush();
  float_label(plus_label, screens::kAwardText, {255, 255, 255});
  score_label->setString(screens::scoreText(score));
}

void LevelScene::minusscore() {
  // A tap inside the object bar spares the next miss, once.
  if (bar_tapped == 1) {
    bar_tapped = 0;
    return;
  }
  screens::playEffect("Tap_Incorrect.mp3");
  float_label(minus_label, screens::kPenaltyText, {255, 0, 0});
  score -= kPenaltyPoints;
  score_label->setString(screens::scoreText(score));
}
