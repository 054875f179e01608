/*
 * Plays music and effects through SDL_mixer, whose device can be opened at once or on a thread of
 * its own. While that thread runs, play, pause and resume calls are queued by keep(); a later
 * poll(), or open(), joins the thread, takes over the device and the decoded effects, and runs the
 * queue in order. The thread passes its result through handed_over_, which the owner reads only
 * after the join. Without a device the calls do nothing.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/asset_path.h"
#include "engine/log.h"
#include "engine/sdl/sdl_file_stream.h"
#include "engine/sdl/sdl_sound_file.h"

namespace engine::sdl {

SdlAudio::SdlAudio(std::string asset_root, AudioMixing mixing)
    : root_(std::move(asset_root)), mixing_(mixing) {}

// The opening thread is joined first, since it uses this object. Playback is halted before music
// and chunks are freed, and the mixer is closed before its subsystem.
SdlAudio::~SdlAudio() {
  endOpening();
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  if (music_ != nullptr) Mix_FreeMusic(music_);
  for (auto& [file, chunk] : effects_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
  if (open_) Mix_CloseAudio();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// The browser's Web Audio output takes float samples only: mixing in floats there spares SDL
// a conversion of every buffer on the page's main thread.
#if defined(__EMSCRIPTEN__)
constexpr Uint16 kMixFormat = AUDIO_F32SYS;
#else
constexpr Uint16 kMixFormat = MIX_DEFAULT_FORMAT;
#endif

}  // namespace

// Runs on either thread, so it changes no members and returns what it did. Error texts are copied
// here because SDL keeps them per thread. If the mixer fails, the subsystem is released again, so
// it is reported as held only with an open device.
SdlAudio::Opened SdlAudio::openDevice() const {
  Opened opened;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    opened.error = SDL_GetError();
    return opened;
  }
  if (Mix_OpenAudio(mixing_.rate, kMixFormat, 2, mixing_.buffer_samples) != 0) {
    opened.error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return opened;
  }
  Mix_AllocateChannels(16);
  opened.ok = true;
  opened.subsystem = true;
  return opened;
}

void SdlAudio::takeOver(Opened opened) {
  subsystem_ = opened.subsystem;
  open_ = opened.ok;
  if (!open_) log("sdl: no audio device (%s); the game plays silently", opened.error.c_str());
  for (const auto& [file, reason] : opened.unplayable)
    log("sdl: cannot load sound '%s' (%s); it stays silent", file.c_str(), reason.c_str());
  // merge moves over only the files not yet known and leaves the rest behind in opened.effects.
  effects_.merge(opened.effects);
  for (auto& [file, chunk] : opened.effects) {  // already known here: keep the first
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
}

bool SdlAudio::open() {
  if (open_) return true;
  // A background opening is waited for, not started a second time.
  if (opening_) {
    finishOpening();
    return open_;
  }
  takeOver(openDevice());
  return open_;
}

void SdlAudio::openInBackground(std::vector<std::string> preload) {
  if (open_ || opening_) return;
  opening_ = true;
  opened_.store(false, std::memory_order_relaxed);  // still set by an earlier opening
  // Paths are resolved here: the opening thread touches nothing of the engine's.
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& file : preload) {
    std::string path;
    if (resolveAssetPath(root_, file, path)) files.emplace_back(file, path);
  }
  opener_ = std::thread([this, files = std::move(files)] {
    if (before_opening_) before_opening_();
    Opened opened = openDevice();
    if (opened.ok) {
      for (const auto& [file, path] : files) {
        std::string problem;
        Mix_Chunk* chunk = loadChunk(path, problem);
        if (chunk == nullptr) opened.unplayable.emplace_back(file, problem);
        // A failed file is stored as null, so it is not decoded again when it is asked for.
        opened.effects.emplace(file, chunk);
      }
    }
    handed_over_ = std::move(opened);
    // The release pairs with the acquire in poll(), which can thus join a thread that has finished
    // its work instead of waiting for the decoding.
    opened_.store(true, std::memory_order_release);
  });
}

void SdlAudio::poll() {
  if (opening_ && opened_.load(std::memory_order_acquire)) completeOpening();
  if (music_stream_ != nullptr && !music_cut_told_ && fileStreamCutShort(music_stream_)) {
    log("sdl: music '%s' was cut short on disk while it played; it stops", music_file_.c_str());
    music_cut_told_ = true;
  }
}

void SdlAudio::finishOpening() {
  if (opening_) completeOpening();
}

void SdlAudio::completeOpening() {
  opener_.join();
  // Cleared before the queue runs, or keep() would put each call back in the queue instead of
  // letting it play.
  opening_ = false;
  takeOver(std::move(handed_over_));
  std::vector<std::function<void()>> calls;
  // The queue is emptied into a local first, so the calls do not run out of a vector that is still
  // a member.
  calls.swap(waiting_);
  for (const auto& call : calls) call();
}

void SdlAudio::endOpening() {
  // Dropping the queue first means that finishing the opening plays nothing during destruction.
  waiting_.clear();
  finishOpening();
}

// True means the caller must stop: the call was queued, or dropped because the queue is full.
// Polling first lets a finished opening run the older calls before this one, which keeps their
// order.
bool SdlAudio::keep(std::function<void()> call) {
  poll();
  if (!opening_) return false;
  if (waiting_.size() < kMaxWaiting) {
    waiting_.push_back(std::move(call));
  } else if (!dropped_logged_) {
    dropped_logged_ = true;
    log("sdl: too many sounds asked for while the audio device opens; later ones are dropped");
  }
  return true;
}

void SdlAudio::preloadEffects(const std::vector<std::string>& files) {
  for (const std::string& file : files) effect(file);
}

bool SdlAudio::effectLoaded(const std::string& file) const {
  auto found = effects_.find(file);
  return found != effects_.end() && found->second != nullptr;
}

Mix_Chunk* SdlAudio::loadChunk(const std::string& path, std::string& problem) {
  SoundRead read;
  return decodeEffectFile(path, problem, read);
}

Mix_Chunk* SdlAudio::effect(const std::string& file) {
  // Nothing is remembered without a device, so the file can still load after a later opening.
  if (!open_) return nullptr;
  auto found = effects_.find(file);
  if (found != effects_.end()) return found->second;
  std::string path;
  Mix_Chunk* chunk = nullptr;
  if (resolveAssetPath(root_, file, path)) {
    std::string problem;
    chunk = loadChunk(path, problem);
    if (chunk == nullptr)
      log("sdl: cannot load sound '%s' (%s); it stays silent", file.c_str(), problem.c_str());
  }
  // Null is stored for failures too: the file is tried and logged once, then stays silent.
  effects_[file] = chunk;
  return chunk;
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
  if (keep([this, file, loop] { playMusic(file, loop); })) return;
  if (!open_) return;
  // The old piece is stopped and freed before the new one is looked up, so a missing file leaves
  // silence. The stream pointer is cleared with it, since poll() would go on asking about it.
  Mix_HaltMusic();
  if (music_ != nullptr) Mix_FreeMusic(music_);
  music_ = nullptr;
  music_stream_ = nullptr;
  music_file_ = file;
  music_cut_told_ = false;
  std::string path;
  if (!resolveAssetPath(root_, file, path)) return;
  std::string problem;
  SoundRead read;
  music_ = openMusicFile(path, problem, read, &music_stream_);
  if (music_ == nullptr) {
    log("sdl: cannot load music '%s' (%s); it stays silent", file.c_str(), problem.c_str());
    return;
  }
  Mix_VolumeMusic(volume_);
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
    log("sdl: cannot play music '%s' (%s)", file.c_str(), Mix_GetError());
}

void SdlAudio::setMusicVolume(float volume) {
  if (!(volume >= 0)) volume = 0;  // also NaN
  // Scales to the mixer's range of 0 to 128: 0.5 gives 64, and 0.3 gives 38. The value is kept
  // without a device too, and playMusic applies it.
  volume_ = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  poll();
  if (open_) Mix_VolumeMusic(volume_);
}

bool SdlAudio::isAudible() const {
  if (!open_) return false;
  const bool music =
      music_ != nullptr && volume_ > 0 && Mix_PlayingMusic() == 1 && Mix_PausedMusic() == 0;
  // Paused channels still count as playing, so there is sound only when more play than are paused:
  // 3 and 3 is silence.
  return music || Mix_Playing(-1) > Mix_Paused(-1);
}

void SdlAudio::pauseMusic() {
  if (keep([this] { pauseMusic(); })) return;
  if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
  if (keep([this] { resumeMusic(); })) return;
  if (open_) Mix_ResumeMusic();
}

void SdlAudio::playEffect(const std::string& file) {
  if (keep([this, file] { playEffect(file); })) return;
  if (Mix_Chunk* chunk = effect(file)) Mix_PlayChannel(-1, chunk, 0);
}

void SdlAudio::pauseAllEffects() {
  if (keep([this] { pauseAllEffects(); })) return;
  if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  if (keep([this] { resumeAllEffects(); })) return;
  if (open_) Mix_Resume(-1);
}

}  // namespace engine::sdl
