/*
 * Drives sound from the global MUSIC, where only 1 counts as on; a flip changes the global first
 * and derives volume and image from it, so the two agree.
 */
#include "screens/sound.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "screens/progress.h"

namespace screens {

void playEffect(const char* file) {
  if (MUSIC == 1) engine::audio().playEffect(file);
}

void showSoundState(engine::Sprite* button, const SoundSwitchImages& images) {
  const bool on = MUSIC == 1;
  engine::audio().setBackgroundMusicVolume(on ? kMusicVolume : 0.0f);
  button->setTexture(on ? images.on : images.off);
}

void flipSound(engine::Sprite* button, const SoundSwitchImages& images) {
  MUSIC = MUSIC == 1 ? 0 : 1;
  showSoundState(button, images);
}

}  // namespace screens
