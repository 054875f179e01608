#include "engine/sdl/sdl_image_loader.h"

#include <SDL_image.h>

#include "engine/asset_file.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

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
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!readRegularFile(path, kMaxImageFileBytes, bytes, problem)) return ImageRead::Unreadable;
  // The texture cache logs the fallback, with the size a refused header claims.
  return readImageHeader(bytes, out);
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

SDL_Surface* SdlImageLoader::decode(const std::string& path) {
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
