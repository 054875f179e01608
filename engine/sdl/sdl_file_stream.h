#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace engine::sdl {

// A regular file that SDL reads a little at a time, straight from its descriptor, with the
// engine's checks (no pipe or device, at most `max_bytes`). Nothing of it is held in memory
// and nothing of it is mapped, so a file cut short on disk while it is read only ends the
// stream early. The stream keeps the size the file had when it was opened: a file that grows
// meanwhile is read no further, one that shrinks gives short reads. Seeking stays within
// that size, as over bytes in memory. Null with `problem` set when the file cannot be read.
SDL_RWops* openFileStream(const std::string& path, std::size_t max_bytes, std::string& problem);

// True once a read of `stream` (made by openFileStream) found the file shorter than when it
// was opened. Any thread may ask while another reads.
bool fileStreamCutShort(SDL_RWops* stream);

}  // namespace engine::sdl
