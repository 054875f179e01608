#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// The surface encoded as PNG, in memory; false with `error` set when SDL_image cannot.
bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out, std::string& error);

// Writes the surface as a PNG file that is either whole or not there. The image library
// does not report a failed write (a full disk), so the PNG is encoded in memory and handed
// to replaceFileWhole (a temporary file beside `file`, checked, synced and renamed); on any
// failure `file` is left as it was and `error` says why. Only a regular file is replaced: a
// device (/dev/full), folder, pipe or symbolic link at `file` is refused.
bool savePngFile(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace engine::sdl
