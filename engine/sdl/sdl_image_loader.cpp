#include "engine/sdl/sdl_image_loader.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/asset_file.h"
#include "engine/gif_image.h"
#include "engine/image_header.h"
#include "engine/log.h"
#include "engine/sdl/sdl_allocation_limit.h"

namespace engine::sdl {

namespace {

// GIFs are decoded by the engine's own decoder, which reads the frame its header check
// found: one walk for both. (Fuzzed with malformed GIFs, SDL_image's GIF decoder corrupted
// the heap.)
SDL_Surface* decodeGifSurface(const std::vector<std::uint8_t>& bytes, std::string& problem) {
  GifPixels pixels;
  if (!decodeGif(bytes, pixels, problem)) {
    IMG_SetError("%s", problem.c_str());
    return nullptr;
  }
  const int w = static_cast<int>(pixels.width), h = static_cast<int>(pixels.height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return nullptr;
  const auto row_bytes = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                pixels.rgba.data() + static_cast<std::size_t>(y) * row_bytes, row_bytes);
  }
  return surface;
}

std::string sizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Decodes bytes whose header claimed `claimed` (within the cap), with the decoder of the
// format the header was read as, so SDL_image cannot find another format in the bytes. No
// buffer larger than the claimed image needs can be allocated while it decodes, and the
// pixels must have the claimed size: a file whose decoder finds a larger frame than its
// header shows is refused before that frame's pixels exist. Null, with `problem` set, when
// SDL_image cannot decode it or it is refused.
SDL_Surface* decodeChecked(const std::vector<std::uint8_t>& bytes, Size claimed,
                           std::string& problem) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    problem = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* surface = nullptr;
  std::size_t refused = 0;
  {
    AllocationLimit limit(SdlImageLoader::decodeBudget(claimed));
    switch (imageFormatOf(bytes)) {
      case ImageFormat::Png:
        surface = IMG_LoadPNG_RW(rw);
        break;
      case ImageFormat::Jpeg:
        surface = IMG_LoadJPG_RW(rw);
        break;
      case ImageFormat::Gif:
        surface = decodeGifSurface(bytes, problem);
        break;
      case ImageFormat::None:
        IMG_SetError("not a PNG, JPEG or GIF image");
        break;
    }
    refused = limit.refused();
  }
  SDL_RWclose(rw);
  const int w = static_cast<int>(claimed.width), h = static_cast<int>(claimed.height);
  if (surface != nullptr && (surface->w != w || surface->h != h)) {
    problem = "decodes to " + sizeText(surface->w, surface->h) + " pixels, not the " +
              sizeText(w, h) + " its header claims";
    SDL_FreeSurface(surface);
    return nullptr;
  }
  if (surface == nullptr) {
    problem = refused > 0 ? "needs more memory to decode than its " + sizeText(w, h) +
                                " pixels; its header does not show the image decoded"
                          : IMG_GetError();
  }
  return surface;
}

}  // namespace

std::size_t SdlImageLoader::decodeBudget(Size size) {
  const auto w = static_cast<std::size_t>(size.width);
  const auto h = static_cast<std::size_t>(size.height);
  return 4 * w * h + 8 * h + 1024 * 1024;
}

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
  SDL_Surface* surface = decodeChecked(bytes, claimed, problem);
  if (surface == nullptr) read = ImageRead::Unreadable;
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
  std::string problem;
  SDL_Surface* surface = decodeChecked(bytes, out, problem);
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
  std::string problem;
  return decodeChecked(bytes, claimed, problem);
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
