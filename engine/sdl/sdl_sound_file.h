#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <string>

namespace engine::sdl {

// Sound files as the game reads them: a regular file of at most kMaxSoundFileBytes, opened
// with the engine's checks and handed to SDL_mixer as bytes, so that it tells the format from
// the content, whatever the file's extension. The player and the pack checker both go
// through here, so what one refuses the other refuses too.

// Far above any real sound file; a larger one stays silent.
inline constexpr std::size_t kMaxSoundFileBytes = 64u * 1024 * 1024;

enum class SoundRead {
  Ok,
  NotRead,     // missing, not a regular file, or larger than kMaxSoundFileBytes
  NotDecoded,  // read, but SDL_mixer does not decode it
};

// An effect decoded whole (owned by the caller), or null with `problem` (and `read`) saying why.
Mix_Chunk* decodeEffectFile(const std::string& path, std::string& problem, SoundRead& read);

// The music streamed from the file itself, read as it plays (a track is never copied into
// memory, and a file cut short on disk meanwhile just ends it early); owned by the caller,
// or null with `problem` (and `read`) saying why. `stream`, when given, receives the music's
// file stream (see fileStreamCutShort), which lives as long as the music.
Mix_Music* openMusicFile(const std::string& path, std::string& problem, SoundRead& read,
                         SDL_RWops** stream = nullptr);

}  // namespace engine::sdl
