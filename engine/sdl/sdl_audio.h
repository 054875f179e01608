#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace engine::sdl {

// Background music and effects through SDL2_mixer. Names resolve inside the asset folder.
// Without a sound device everything is silent after one log line; a missing or unreadable
// sound (also one that is not a regular file, or larger than kMaxSoundFileBytes) is silent
// after one log line per file. Sounds are read into memory by the engine's bounded reader
// and decoded from there, so SDL_mixer never opens a named pipe or an endless file.
class SdlAudio : public AudioDevice {
 public:
  explicit SdlAudio(std::string asset_root);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device; false (and silence) when there is none.
  bool open();
  bool isOpen() const { return open_; }
  // Decodes effects ahead of their first use so that a tap sounds at once.
  void preloadEffects(const std::vector<std::string>& files);
  // The effect files (".mp3", ".wav", ".ogg") found directly in the asset folder, sorted.
  std::vector<std::string> effectFilesInAssets() const;
  // True when `file` is cached and holds sound (for tests and the host).
  bool effectLoaded(const std::string& file) const;
  bool musicLoaded() const { return music_ != nullptr; }
  int musicVolume() const { return volume_; }

  void playMusic(const std::string& file, bool loop) override;
  void setMusicVolume(float volume) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void playEffect(const std::string& file) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;

  // Far above any real sound file; a larger one stays silent.
  static constexpr std::size_t kMaxSoundFileBytes = 64u * 1024 * 1024;

 private:
  Mix_Chunk* effect(const std::string& file);

  std::string root_;
  bool open_ = false;
  bool subsystem_ = false;
  Mix_Music* music_ = nullptr;
  std::vector<std::uint8_t> music_bytes_;      // the file SDL_mixer streams `music_` from
  int volume_ = MIX_MAX_VOLUME;                // 0..128
  std::map<std::string, Mix_Chunk*> effects_;  // null: known to be unplayable
};

}  // namespace engine::sdl
