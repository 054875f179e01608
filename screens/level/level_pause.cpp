// The pause overlay, resume, and the in-level sound switch.

#include "engine/menu.h"
#include "engine/sprite.h"
#include "screens/asset_names.h"
#include "screens/design_space.h"
#include "screens/level/level_fields.h"
#include "screens/level/level_scene.h"
#include "screens/sound.h"

namespace {

using Self = LevelScene;

// Each pause builds a fresh overlay above any earlier one, which stays at scale 0.
const screens::LayoutRow<Self> kPauseOverlay[] = {
    screens::sprite(&Self::pause_shade, screens::kOverlayShade, {512, 384}),
    screens::sprite(&Self::pause_frame, "pause_frame.png", {512, 335}),
    screens::button(&Self::pause_play_item, &Self::pause_play_menu, "play_btn.png", {512, 300},
                    &Self::pause_play),
    screens::button(&Self::pause_home_item, &Self::pause_home_menu, screens::kHomeButtonImage,
                    {312, 300}, &Self::home),
    screens::button(&Self::pause_restart_item, &Self::pause_restart_menu,
                    screens::kRestartButtonImage, {712, 300}, &Self::restart),
};

}  // namespace

void LevelScene::open_pause_overlay() {
  screens::playEffect(screens::kButtonClick);
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(pause_btn, kPressDip);
  setTouchEnabled(false);
  screens::levelBuilder(*this).build(kPauseOverlay);
  unschedule(&LevelScene::timer);
}

void LevelScene::pause_play() {
  // Once a level-end overlay stands, the level is over: resuming would restart the clock
  // and the taps behind it.
  if (level_ended_) return;
  screens::playEffect(screens::kButtonClick);
  pause_shade->setScale(0.0f);
  pause_frame->setScale(0.0f);
  pause_play_item->setScale(0.0f);
  pause_home_item->setScale(0.0f);
  pause_restart_item->setScale(0.0f);
  setTouchEnabled(true);
  schedule(&LevelScene::timer, 1.0);
}

void LevelScene::sound_lvl() {
  screens::flipSound(sound_btn, kSoundImages);
}
