#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform.h"
#include "engine/sdl/sdl_sound_file.h"

namespace engine::sdl {

// How the device mixes: the rate asked for (a browser's audio output may give its own) and the
// samples of one buffer, which is how long a sound waits to be heard at most.
struct AudioMixing {
  int rate = 44100;
  int buffer_samples = 1024;
};

// Background music and effects through SDL2_mixer. Names resolve inside the asset folder.
// Without a sound device everything is silent after one log line; a missing or unreadable
// sound (also one that is not a regular file, or larger than kMaxSoundFileBytes) is silent
// after one log line per file. Effects are read into memory by the engine's bounded reader
// and decoded from there, music is streamed from the file opened with the same checks, so
// SDL_mixer never opens a named pipe or an endless file.
//
// Finding out that there is no sound device can take a tenth of a second, so the device can
// be opened on a thread of its own while the game starts: the calls made in the meantime
// are kept in order and carried out, a few frames late, once it is open (or dropped, with
// the one log line, when there is none). Everything but that opening runs on the caller's
// thread, which must call `poll` every frame until the opening is over.
class SdlAudio : public AudioDevice {
 public:
  explicit SdlAudio(std::string asset_root, AudioMixing mixing = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device now; false (and silence) when there is none.
  bool open();
  // Opens the device on another thread and decodes `preload` there too (see `preloadEffects`).
  void openInBackground(std::vector<std::string> preload);
  // Takes over the device once a background opening has finished; then carries out what
  // was asked meanwhile. Says, once, when the music stopped because its file was cut short
  // on disk. Cheap when there is nothing to do.
  void poll();
  // Waits for a background opening to finish, then takes over as `poll` does.
  void finishOpening();
  // Waits for a background opening to finish and keeps the device it opened, dropping the
  // calls made meanwhile: the way to stop before the sound device closes.
  void endOpening();
  bool isOpening() const { return opening_; }
  bool isOpen() const { return open_; }
  // True while something can be heard: music playing, not paused, at a volume above 0, or an
  // effect playing. While false a host may suspend the output device.
  bool isAudible() const;
  // Run on the opening thread before the device is opened (tests hold the opening back).
  void setBeforeOpening(std::function<void()> hook) { before_opening_ = std::move(hook); }

  // Decodes effects ahead of their first use so that a tap sounds at once.
  void preloadEffects(const std::vector<std::string>& files);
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

  static constexpr std::size_t kMaxSoundFileBytes = engine::sdl::kMaxSoundFileBytes;

 private:
  // What the opening thread hands over.
  struct Opened {
    bool ok = false;
    bool subsystem = false;
    std::string error;
    std::map<std::string, Mix_Chunk*> effects;
    std::vector<std::pair<std::string, std::string>> unplayable;  // file, reason
  };
  static constexpr std::size_t kMaxWaiting = 64;

  Opened openDevice() const;
  void takeOver(Opened opened);
  // Joins the opening thread (waiting for it if need be), takes over what it opened and
  // carries out the calls kept meanwhile.
  void completeOpening();
  // True when the call was kept for later (the device is still opening).
  bool keep(std::function<void()> call);
  Mix_Chunk* effect(const std::string& file);
  // Decodes the sound file at `path` (any thread); null with `problem` set when it cannot.
  static Mix_Chunk* loadChunk(const std::string& path, std::string& problem);

  std::string root_;
  AudioMixing mixing_;
  bool open_ = false;
  bool subsystem_ = false;
  Mix_Music* music_ = nullptr;
  SDL_RWops* music_stream_ = nullptr;  // the file `music_` streams from, while it lives
  std::string music_file_;
  bool music_cut_told_ = false;
  int volume_ = MIX_MAX_VOLUME;                // 0..128
  std::map<std::string, Mix_Chunk*> effects_;  // null: known to be unplayable

  bool opening_ = false;
  std::thread opener_;
  std::atomic<bool> opened_{false};
  Opened handed_over_;  // written by the opening thread before it sets `opened_`
  std::vector<std::function<void()>> waiting_;
  bool dropped_logged_ = false;
  std::function<void()> before_opening_;
};

}  // namespace engine::sdl
