#include "tools/assetgen/files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace assetgen {

bool PackWriter::png(const std::string& name, const Canvas& canvas) {
  // IMG_SavePNG writes no time stamp, so the same pixels give the same file.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(canvas.pixels().data()), canvas.width(), canvas.height(), 32,
      canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface || IMG_SavePNG(surface, path(name).c_str()) != 0) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", name.c_str(), SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    ok_ = false;
    return false;
  }
  SDL_FreeSurface(surface);
  ++written_;
  names_.insert(name);
  return true;
}

bool PackWriter::bytes(const std::string& name, const std::vector<std::uint8_t>& data) {
  std::FILE* f = std::fopen(path(name).c_str(), "wb");
  const bool good = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (f) std::fclose(f);
  if (!good) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
    ok_ = false;
    return false;
  }
  ++written_;
  names_.insert(name);
  return true;
}

bool PackWriter::text(const std::string& name, const std::string& data) {
  return bytes(name, std::vector<std::uint8_t>(data.begin(), data.end()));
}

}  // namespace assetgen
