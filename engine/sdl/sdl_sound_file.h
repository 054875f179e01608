#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sdl/mapped_file.h"

namespace engine::sdl {

// Sound files as the game reads them: the whole file through the engine's bounded reader (a
// regular file of at most kMaxSoundFileBytes), decoded from memory so that SDL_mixer tells
// the format from the content, whatever the file's extension. The player and the pack
// checker both go through here, so what one refuses the other refuses too.

// Far above any real sound file; a larger one stays silent.
inline constexpr std::size_t kMaxSoundFileBytes = 64u * 1024 * 1024;

enum class SoundRead {
  Ok,
  NotRead,     // missing, not a regular file, or larger than kMaxSoundFileBytes
  NotDecoded,  // read, but SDL_mixer does not decode it
};

// An effect decoded whole (owned by the caller), or null with `problem` (and `read`) saying why.
Mix_Chunk* decodeEffectFile(const std::string& path, std::string& problem, SoundRead& read);

// The music streamed from `bytes`, which receive the file (mapped where the system can, so
// that a track is not copied into the heap) and must outlive the returned music (owned by
// the caller); null with `problem` (and `read`) saying why.
Mix_Music* openMusicFile(const std::string& path, MappedFile& bytes, std::string& problem,
                         SoundRead& read);

}  // namespace engine::sdl
