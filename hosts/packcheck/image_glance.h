#pragma once

// What an image file says without being decoded: that the game's reader takes it (a regular
// file within its size limit, a PNG, JPEG or GIF header of a size the engine takes), its pixel
// size, and whether its data runs to its end marker. A few kilobytes are read from its start
// and a few bytes from its end (and, for a PNG without its end, each chunk's 8-byte header).

#include <string>

#include "engine/geometry.h"

namespace packcheck {

struct ImageGlance {
  bool readable = false;  // the game's reader takes it; else `problem` says why, with the fix
  std::string problem;
  engine::Size size;
  const char* format = "";  // "PNG", "JPEG" or "GIF"
  bool cut_short = false;   // a PNG or JPEG whose data stops before its end marker
  // Of a PNG cut short: every chunk is whole and only the end marker is missing, which the
  // desktop's decoder does not read (the browser's does).
  bool only_end_missing = false;
};

ImageGlance glanceImage(const std::string& path);

// The words for an image cut short, with the fix.
std::string cutShortWords(const ImageGlance& image);

}  // namespace packcheck
