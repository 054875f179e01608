#include "engine/sdl/sdl_image_loader.h"

#include <SDL_image.h>

#include "engine/asset_file.h"
#include "engine/log.h"

namespace engine::sdl {

SdlImageLoader::~SdlImageLoader() {
  for (auto& [path, surface] : decoded_) SDL_FreeSurface(surface);
}

namespace {

std::size_t bytesOf(const SDL_Surface* surface) {
  return static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
}

// Decodes bytes whose header was checked; null when SDL_image cannot.
SDL_Surface* decodeChecked(const std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

SDL_Surface* SdlImageLoader::decodeFile(const std::string& path, Size& claimed, ImageRead& read,
                                        std::string& problem) {
  std::vector<std::uint8_t> bytes;
  read = ImageRead::Unreadable;
  if (!readRegularFile(path, kMaxImageFileBytes, bytes, problem)) return nullptr;
  read = readImageHeader(bytes, claimed);
  if (read != ImageRead::Ok) {
    problem = read == ImageRead::TooLarge ? "is larger than the image size limit"
                                          : "is not a PNG, JPEG or GIF image";
    return nullptr;
  }
  SDL_Surface* surface = decodeChecked(bytes);
  if (surface == nullptr) {
    read = ImageRead::Unreadable;
    problem = IMG_GetError();
  }
  return surface;
}

ImageRead SdlImageLoader::imageSize(const std::string& path, Size& out) {
  auto found = decoded_.find(path);
  if (found != decoded_.end()) {
    out = {static_cast<float>(found->second->w), static_cast<float>(found->second->h)};
    return ImageRead::Ok;
  }
  ImageRead read;
  std::string problem;
  // The texture cache logs the fallback, with the size a refused header claims.
  SDL_Surface* surface = decodeFile(path, out, read, problem);
  if (surface == nullptr) return read;
  out = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  keep(path, surface);
  return ImageRead::Ok;
}

void SdlImageLoader::keep(const std::string& path, SDL_Surface* surface) {
  decoded_[path] = surface;
  order_.push_back(path);
  kept_bytes_ += bytesOf(surface);
  // The newest is always kept: it is about to be drawn.
  while ((decoded_.size() > kKeepDecoded || kept_bytes_ > kKeepDecodedBytes) && order_.size() > 1) {
    auto oldest = decoded_.find(order_.front());
    order_.pop_front();
    if (oldest == decoded_.end()) continue;  // already taken
    kept_bytes_ -= bytesOf(oldest->second);
    SDL_FreeSurface(oldest->second);
    decoded_.erase(oldest);
  }
}

ImageRead SdlImageLoader::imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) {
  const ImageRead read = readImageHeader(bytes, out);
  if (read != ImageRead::Ok) return read;
  SDL_Surface* surface = decodeChecked(bytes);
  if (surface == nullptr) return ImageRead::Unreadable;
  out = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  return ImageRead::Ok;
}

SDL_Surface* SdlImageLoader::takeDecoded(const std::string& path) {
  auto found = decoded_.find(path);
  if (found != decoded_.end()) {
    SDL_Surface* surface = found->second;
    kept_bytes_ -= bytesOf(surface);
    decoded_.erase(found);
    for (auto it = order_.begin(); it != order_.end(); ++it) {
      if (*it == path) {
        order_.erase(it);
        break;
      }
    }
    return surface;
  }
  ImageRead read;
  std::string problem;
  Size claimed;
  SDL_Surface* surface = decodeFile(path, claimed, read, problem);
  if (surface == nullptr) log("sdl: cannot decode image '%s': %s", path.c_str(), problem.c_str());
  return surface;
}

SDL_Surface* SdlImageLoader::decodeMemory(const std::vector<std::uint8_t>& bytes) {
  Size claimed;
  if (readImageHeader(bytes, claimed) != ImageRead::Ok) return nullptr;
  return decodeChecked(bytes);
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
