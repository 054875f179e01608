#include "engine/sdl/sdl_image_loader.h"

#include <SDL_image.h>

#include "engine/log.h"

namespace engine::sdl {

SdlImageLoader::~SdlImageLoader() {
  for (auto& [path, surface] : decoded_) SDL_FreeSurface(surface);
}

bool SdlImageLoader::imageSize(const std::string& path, Size& out) {
  auto found = decoded_.find(path);
  SDL_Surface* surface = found != decoded_.end() ? found->second : IMG_Load(path.c_str());
  if (surface == nullptr) return false;  // the texture cache logs the fallback
  out = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  if (found == decoded_.end()) keep(path, surface);
  return true;
}

void SdlImageLoader::keep(const std::string& path, SDL_Surface* surface) {
  decoded_[path] = surface;
  order_.push_back(path);
  while (decoded_.size() > kKeepDecoded && !order_.empty()) {
    auto oldest = decoded_.find(order_.front());
    order_.pop_front();
    if (oldest == decoded_.end()) continue;  // already taken
    SDL_FreeSurface(oldest->second);
    decoded_.erase(oldest);
  }
}

bool SdlImageLoader::imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) {
  SDL_Surface* surface = decodeMemory(bytes);
  if (surface == nullptr) return false;
  out = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  return true;
}

SDL_Surface* SdlImageLoader::takeDecoded(const std::string& path) {
  auto found = decoded_.find(path);
  if (found != decoded_.end()) {
    SDL_Surface* surface = found->second;
    decoded_.erase(found);
    for (auto it = order_.begin(); it != order_.end(); ++it) {
      if (*it == path) {
        order_.erase(it);
        break;
      }
    }
    return surface;
  }
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (surface == nullptr) log("sdl: cannot decode image '%s': %s", path.c_str(), IMG_GetError());
  return surface;
}

SDL_Surface* SdlImageLoader::decodeMemory(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
}

SDL_Surface* SdlImageLoader::makeChecker(int size) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return nullptr;
  const int cell = size >= 16 ? size / 8 : 1;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size; ++x) {
      const bool light = ((x / cell) + (y / cell)) % 2 == 0;
      row[x] = light ? SDL_MapRGBA(surface->format, 255, 0, 255, 255)
                     : SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    }
  }
  return surface;
}

}  // namespace engine::sdl
