// The pause overlay, resume, and the in-level sound switch.

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/effects.h"
#include "screens/level/level_scene.h"
#include "screens/screen_setup.h"

void LevelScene::open_pause_overlay() {
  screens::playEffect("Button.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(pause_btn, 0.9f);
  setTouchEnabled(false);

  // Each pause builds a fresh overlay above any earlier one, which stays at scale 0.
  pause_shade = add_sprite("tranceparant.png", 512, 384, "pause_shade");
  pause_frame = add_sprite("pause_frame.png", 512, 335, "pause_frame");
  pause_play_menu = add_button(
      "play_btn.png", 512, 300, [this] { pause_play(); }, pause_play_item, "pause_play_item");
  pause_home_menu = add_button(
      "level_btn.png", 312, 300, [this] { home(); }, pause_home_item, "pause_home_item");
  pause_restart_menu = add_button(
      "reset_btn.png", 712, 300, [this] { restart(); }, pause_restart_item, "pause_restart_item");

  unschedule(&LevelScene::timer);
}

void LevelScene::pause_play() {
  // Once a level-end overlay stands, the level is over: resuming would restart the clock
  // and the taps behind it.
  if (level_ended_) return;
  screens::playEffect("Button.mp3");
  pause_shade->setScale(0.0f);
  pause_frame->setScale(0.0f);
  pause_play_item->setScale(0.0f);
  pause_home_item->setScale(0.0f);
  pause_restart_item->setScale(0.0f);
  setTouchEnabled(true);
  schedule(&LevelScene::timer, 1.0);
}

void LevelScene::sound_lvl() {
  if (MUSIC == 1) {
    engine::audio().setBackgroundMusicVolume(0.0f);
    sound_btn->setTexture("level_sound_off_btn.png");
    MUSIC = 0;
  } else {
    engine::audio().setBackgroundMusicVolume(0.5f);
    sound_btn->setTexture("level_sound_btn.png");
    MUSIC = 1;
  }
}
