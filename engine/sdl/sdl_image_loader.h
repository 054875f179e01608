#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/platform.h"

namespace engine::sdl {

// Decodes images with SDL2_image. Reading a size decodes the whole file, so a truncated or
// damaged image is caught here (and the texture cache gives it the checker placeholder);
// the decoded pixels are kept until the renderer takes them, so each file is decoded once.
class SdlImageLoader : public ImageLoader {
 public:
  SdlImageLoader() = default;
  ~SdlImageLoader() override;
  SdlImageLoader(const SdlImageLoader&) = delete;
  SdlImageLoader& operator=(const SdlImageLoader&) = delete;

  bool imageSize(const std::string& path, Size& out) override;
  bool imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) override;

  // The decoded pixels of the file (owned by the caller), or null with a log line.
  SDL_Surface* takeDecoded(const std::string& path);
  static SDL_Surface* decodeMemory(const std::vector<std::uint8_t>& bytes);

  // The visible stand-in for a missing image: magenta and black squares.
  static SDL_Surface* makeChecker(int size);

 private:
  std::map<std::string, SDL_Surface*> decoded_;
};

}  // namespace engine::sdl
