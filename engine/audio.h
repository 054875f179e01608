#pragma once

#include <string>

namespace engine {

class AudioDevice;

// The audio engine as the game sees it: one background track and one-shot effects.
class Audio {
 public:
  explicit Audio(AudioDevice* device) : device_(device) {}

  void playBackgroundMusic(const std::string& file, bool loop);
  void setBackgroundMusicVolume(float volume);
  float backgroundMusicVolume() const { return volume_; }
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  const std::string& backgroundMusic() const { return music_; }
  void playEffect(const std::string& file);
  void pauseAllEffects();
  void resumeAllEffects();

 private:
  AudioDevice* device_;
  std::string music_;
  float volume_ = 1.0f;
};

}  // namespace engine
