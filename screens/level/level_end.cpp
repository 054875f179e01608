// The two level ends (complete and game over) with their overlays, and the ways out of a
// level: home, restart and, in the level classes that have one, the next level.

#include <limits>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/asset_names.h"
#include "screens/design_space.h"
#include "screens/level/level_fields.h"
#include "screens/level/level_scene.h"
#include "screens/level/level_texts.h"
#include "screens/level/levels.h"
#include "screens/levelselect/level_screen.h"
#include "screens/progress.h"
#include "screens/sound.h"

namespace {

// The score label is raised above the overlay; every other node keeps the default order 0.
constexpr int kScoreLabelOrder = 5;
constexpr double kStarHoldSeconds = 0.1;
constexpr double kStarGrowSeconds = 1.0;

using Self = LevelScene;

// The level-complete overlay's frame; the score label is raised onto it next.
const screens::LayoutRow<Self> kCompleteFrame[] = {
    screens::sprite(&Self::lc_shade, screens::kOverlayShade, {512, 384}),
    screens::sprite(&Self::lc_frame, "lc_frame.png", {512, 384}),
};
constexpr engine::Point kScoreOnFrame{590, 180};
constexpr screens::LabelStyle kBestScoreStyle{
    screens::kHudFont, screens::kHudFontSize, {255, 255, 255}};
// Without a next-level button the restart button stands where that button would be.
constexpr engine::Point kRestartBeside{512, 320};
constexpr engine::Point kRestartAlone{712, 320};
constexpr engine::Point kNextLevel{712, 320};

struct StarPlace {
  const char* outline;
  const char* filled;
  engine::Point at;
};
constexpr StarPlace kStarPlaces[LevelScene::kStars] = {
    {"star_1.png", "star_1f.png", {350, 460}},
    {"star_2.png", "star_2f.png", {512, 510}},
    {"star_3.png", "star_3f.png", {674, 460}},
};

const screens::LayoutRow<Self> kGameOverOverlay[] = {
    screens::sprite(&Self::go_shade, screens::kOverlayShade, {512, 384}),
    screens::sprite(&Self::go_frame, "go_frame.png", {512, 335}),
    screens::button(&Self::go_home_item, &Self::go_home_menu, screens::kHomeButtonImage, {400, 300},
                    &Self::home),
    screens::button(&Self::go_restart_item, &Self::go_restart_menu, screens::kRestartButtonImage,
                    {624, 300}, &Self::restart),
};

// Stars by final score: 0-40 one, 41-70 two, 71-100 three; below 0 or above 100 none.
int starsFor(int s) {
  if (s < 0 || s > 100) return 0;
  if (s <= 40) return 1;
  if (s <= 70) return 2;
  return 3;
}

void storeAndFlush(const char* key, int value) {
  engine::store().setInteger(key, value);
  engine::store().flush();
}

}  // namespace

bool LevelScene::settle_end(End end) {
  if (end_ == End::None) end_ = end;
  return end_ == end;
}

void LevelScene::end_play() {
  setTouchEnabled(false);
  level_ended_ = true;
  // A pause overlay left open underneath keeps its home and restart buttons; its resume
  // button would bring a finished level back to play, so it stops taking touches.
  if (pause_play_menu != nullptr) pause_play_menu->setEnabled(false);
}

void LevelScene::grant_bonus_hint() {
  if (!spec_.bonus_hint) return;
  // A counter already at the largest int stays there: it never wraps to a negative count.
  if (HINTS < std::numeric_limits<int>::max()) HINTS += 1;
  storeAndFlush(progress::kHintsKey, HINTS);
}

void LevelScene::unlock_next_level() {
  if (!spec_.has_next_level) return;
  if (int* unlock = progress::unlockGlobal(spec_.level_number + 1)) {
    *unlock = 1;
    storeAndFlush(progress::unlockKey(spec_.level_number + 1), *unlock);
  }
}

int LevelScene::keep_best_score() {
  const int n = spec_.level_number;
  int* best = progress::scoreGlobal(n);
  if (best == nullptr) return score;
  if (score > *best) *best = score;
  storeAndFlush(progress::scoreKey(n), *best);
  return *best;
}

void LevelScene::record_completion_on_leaving() {
  if (end_ != End::Complete || completion_recorded_) return;
  completion_recorded_ = true;
  grant_bonus_hint();
  unlock_next_level();
  keep_best_score();
}

void LevelScene::level_complete() {
  // One level, one end: a play already lost, or already showing its overlay, stays so.
  if (level_ended_ || !settle_end(End::Complete)) return;
  completion_recorded_ = true;
  grant_bonus_hint();
  screens::playEffect("Level complete.mp3");
  end_play();
  unlock_next_level();

  screens::ScreenBuilder<Self> build = screens::levelBuilder(*this);
  build.build(kCompleteFrame);
  reorderChild(score_label, kScoreLabelOrder);
  score_label->setPosition(
      screens::DesignSpace{scaleX, scaleY}.point(kScoreOnFrame.x, kScoreOnFrame.y));
  std::function<void()> next = spec_.has_next_level ? nextLevelAction() : nullptr;
  const std::string no_best = screens::scoreText(0);
  const screens::LayoutRow<Self> buttons[] = {
      screens::label(&Self::best_score_label, no_best.c_str(), kBestScoreStyle, {635, 105}),
      screens::button(&Self::lc_home_item, &Self::lc_home_menu, screens::kHomeButtonImage,
                      {312, 320}, &Self::home),
      screens::button(&Self::lc_restart_item, &Self::lc_restart_menu, screens::kRestartButtonImage,
                      next ? kRestartBeside : kRestartAlone, &Self::restart),
  };
  build.build(buttons);
  if (next) build.button(lc_next_item, lc_next_menu, "next_btn.png", kNextLevel, std::move(next));

  for (int i = 0; i < kStars; ++i) {
    build.sprite(star_outlines[i], kStarPlaces[i].outline, kStarPlaces[i].at);
  }
  for (int i = 0; i < kStars; ++i) {
    build.sprite(filled_stars[i], kStarPlaces[i].filled, kStarPlaces[i].at)->setScale(0.0f);
  }

  award_stars();
  best_score_label->setString(screens::scoreText(keep_best_score()));
  unschedule(&LevelScene::timer);
}

void LevelScene::award_stars() {
  const int stars = starsFor(score);
  for (int i = 0; i < stars; ++i) {
    filled_stars[i]->runAction(engine::sequence(engine::scaleTo(kStarHoldSeconds, 0.0f),
                                                engine::scaleTo(kStarGrowSeconds, scaleX, scaleY)));
  }
}

void LevelScene::gameover() {
  if (level_ended_ || !settle_end(End::GameOver)) return;
  screens::playEffect("Level fail.mp3");
  end_play();
  screens::levelBuilder(*this).build(kGameOverOverlay);
  unschedule(&LevelScene::timer);
}

void LevelScene::leave_for(const std::function<std::unique_ptr<engine::Scene>()>& make_next) {
  if (leaving_) return;
  leaving_ = true;
  record_completion_on_leaving();
  screens::playEffect(screens::kButtonClick);
  engine::director().replaceScene(make_next());
}

void LevelScene::home() {
  leave_for([] { return Level_Screen::scene(); });
}

void LevelScene::restart() {
  const int n = spec_.level_number;
  leave_for([n] { return screens::levelScene(n); });
}
