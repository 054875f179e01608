// The two level ends (complete and game over) with their overlays, and the ways out of a
// level: home, restart and, in the level classes that have one, the next level.

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/effects.h"
#include "screens/level/level_scene.h"
#include "screens/level/level_texts.h"
#include "screens/level/levels.h"
#include "screens/levelselect/level_screen.h"
#include "screens/screen_setup.h"

namespace {

// The score label is raised above the overlay; every other node keeps the default order 0.
constexpr int kScoreLabelOrder = 5;
constexpr double kStarHoldSeconds = 0.1;
constexpr double kStarGrowSeconds = 1.0;

struct StarPlace {
  const char* outline;
  const char* filled;
  float x;
  float y;
};
constexpr StarPlace kStarPlaces[LevelScene::kStars] = {
    {"star_1.png", "star_1f.png", 350, 460},
    {"star_2.png", "star_2f.png", 512, 510},
    {"star_3.png", "star_3f.png", 674, 460},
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

void LevelScene::end_play() {
  setTouchEnabled(false);
  level_ended_ = true;
  // A pause overlay left open underneath keeps its home and restart buttons; its resume
  // button would bring a finished level back to play, so it stops taking touches.
  if (pause_play_menu != nullptr) pause_play_menu->setEnabled(false);
}

void LevelScene::level_complete() {
  const int n = spec_.level_number;
  if (spec_.bonus_hint) {
    HINTS += 1;
    storeAndFlush(progress::kHintsKey, HINTS);
  }
  screens::playEffect("Level complete.mp3");
  end_play();
  if (spec_.has_next_level) {
    if (int* unlock = progress::unlockGlobal(n + 1)) {
      *unlock = 1;
      storeAndFlush(progress::unlockKey(n + 1), *unlock);
    }
  }

  const screens::DesignSpace space{scaleX, scaleY};
  lc_shade = add_sprite("tranceparant.png", 512, 384, "lc_shade");
  lc_frame = add_sprite("lc_frame.png", 512, 384, "lc_frame");
  reorderChild(score_label, kScoreLabelOrder);
  score_label->setPosition(space.point(590, 180));
  best_score_label = add_label(screens::scoreText(0), screens::kHudFont, screens::kHudFontSize, 635,
                               105, "best_score_label");
  best_score_label->setColor({255, 255, 255});

  lc_home_menu = add_button(
      "level_btn.png", 312, 320, [this] { home(); }, lc_home_item, "lc_home_item");
  std::function<void()> next = spec_.has_next_level ? nextLevelAction() : nullptr;
  const float restart_x = next ? 512 : 712;
  lc_restart_menu = add_button(
      "reset_btn.png", restart_x, 320, [this] { restart(); }, lc_restart_item, "lc_restart_item");
  if (next) {
    lc_next_menu =
        add_button("next_btn.png", 712, 320, std::move(next), lc_next_item, "lc_next_item");
  }

  for (int i = 0; i < kStars; ++i) {
    const StarPlace& at = kStarPlaces[i];
    star_outlines[i] = add_sprite(at.outline, at.x, at.y, screens::indexedName("star_outlines", i));
  }
  for (int i = 0; i < kStars; ++i) {
    const StarPlace& at = kStarPlaces[i];
    filled_stars[i] = add_sprite(at.filled, at.x, at.y, screens::indexedName("filled_stars", i));
    filled_stars[i]->setScale(0.0f);
  }

  award_stars();
  record_best_score();
  unschedule(&LevelScene::timer);
}

void LevelScene::award_stars() {
  const int stars = starsFor(score);
  for (int i = 0; i < stars; ++i) {
    filled_stars[i]->runAction(engine::sequence(engine::scaleTo(kStarHoldSeconds, 0.0f),
                                                engine::scaleTo(kStarGrowSeconds, scaleX, scaleY)));
  }
}

void LevelScene::record_best_score() {
  const int n = spec_.level_number;
  int* best = progress::scoreGlobal(n);
  if (best == nullptr) return;
  if (score > *best) *best = score;
  best_score_label->setString(screens::scoreText(*best));
  storeAndFlush(progress::scoreKey(n), *best);
}

void LevelScene::gameover() {
  screens::playEffect("Level fail.mp3");
  end_play();
  go_shade = add_sprite("tranceparant.png", 512, 384, "go_shade");
  go_frame = add_sprite("go_frame.png", 512, 335, "go_frame");
  go_home_menu = add_button(
      "level_btn.png", 400, 300, [this] { home(); }, go_home_item, "go_home_item");
  go_restart_menu = add_button(
      "reset_btn.png", 624, 300, [this] { restart(); }, go_restart_item, "go_restart_item");
  unschedule(&LevelScene::timer);
}

void LevelScene::leave_for(const std::function<std::unique_ptr<engine::Scene>()>& make_next) {
  if (leaving_) return;
  leaving_ = true;
  screens::playEffect("Button.mp3");
  engine::director().replaceScene(make_next());
}

void LevelScene::home() {
  leave_for([] { return Level_Screen::scene(); });
}

void LevelScene::restart() {
  const int n = spec_.level_number;
  leave_for([n] { return screens::levelScene(n); });
}
