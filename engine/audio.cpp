/*
 * Remembers the current track's name and volume and forwards playback requests to the host's audio
 * device; with a null device only the remembered values change, so callers need no check of their
 * own.
 */
#include "engine/audio.h"

#include "engine/platform.h"

namespace engine {

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  // Pausing keeps this name; the next track overwrites it.
  music_ = file;
  if (device_ != nullptr) device_->playMusic(file, loop);
}

void Audio::setBackgroundMusicVolume(float volume) {
  volume_ = volume;
  if (device_ != nullptr) device_->setMusicVolume(volume);
}

void Audio::pauseBackgroundMusic() {
  if (device_ != nullptr) device_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
  if (device_ != nullptr) device_->resumeMusic();
}

void Audio::playEffect(const std::string& file) {
  if (device_ != nullptr) device_->playEffect(file);
}

void Audio::pauseAllEffects() {
  if (device_ != nullptr) device_->pauseAllEffects();
}

void Audio::resumeAllEffects() {
  if (device_ != nullptr) device_->resumeAllEffects();
}

}  // namespace engine
