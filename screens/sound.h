#pragma once

// The game's one sound switch, `MUSIC`: while it is 1 effects play and the background music
// plays at kMusicVolume; while it is 0 effects are silent and the music plays on at volume 0.
// The switch is not persisted.

namespace engine {
class Sprite;
}

namespace screens {

inline constexpr float kMusicVolume = 0.5f;

// Plays a one-shot effect while sound is on; every effect of the game goes through here.
void playEffect(const char* file);

// The images of a screen's sound switch button.
struct SoundSwitchImages {
  const char* on;
  const char* off;
};

// Sets the music volume from `MUSIC` and gives `button` the image of that state (the image is
// swapped on the sprite, keeping its position and scale).
void showSoundState(engine::Sprite* button, const SoundSwitchImages& images);

// Switches sound off when it is on and on when it is off, then shows the new state.
void flipSound(engine::Sprite* button, const SoundSwitchImages& images);

}  // namespace screens
