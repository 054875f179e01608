#include "engine/sdl/sdl_sound_file.h"

#include <cstdint>
#include <vector>

#include "engine/asset_file.h"
#include "engine/sdl/sdl_file_stream.h"

namespace engine::sdl {

Mix_Chunk* decodeEffectFile(const std::string& path, std::string& problem, SoundRead& read) {
  std::vector<std::uint8_t> bytes;
  read = SoundRead::NotRead;
  if (!readRegularFile(path, kMaxSoundFileBytes, bytes, problem)) return nullptr;
  // The chunk holds decoded samples, so the file's bytes can go.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  read = chunk != nullptr ? SoundRead::Ok : SoundRead::NotDecoded;
  if (chunk == nullptr) problem = Mix_GetError();
  return chunk;
}

Mix_Music* openMusicFile(const std::string& path, std::string& problem, SoundRead& read,
                         SDL_RWops** stream) {
  read = SoundRead::NotRead;
  SDL_RWops* rw = openFileStream(path, kMaxSoundFileBytes, problem);
  if (rw == nullptr) return nullptr;
  // The music closes the stream when it is freed, and at once when it does not decode.
  Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
  read = music != nullptr ? SoundRead::Ok : SoundRead::NotDecoded;
  if (music == nullptr) problem = Mix_GetError();
  if (stream != nullptr) *stream = music != nullptr ? rw : nullptr;
  return music;
}

}  // namespace engine::sdl
