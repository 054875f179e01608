// The image header reader against the decoders: the size the header gives is the size
// decoded. For bytes whose header reads as Ok, the decoder of that format (SDL_image's PNG
// and JPEG decoders, the engine's own GIF decoder) either fails or decodes exactly that
// size, and SDL_image never asks for a block larger than that size needs (a larger frame it
// found and tried); for a refused header the loader decodes nothing; the loader's own
// decode is the checked size or nothing; and the software renderer's PNG row reader reads
// rows of the checked size or refuses.
#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "engine/gif_image.h"
#include "engine/image_header.h"
#include "engine/sdl/sdl_allocation_limit.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sdl/sdl_png_rows.h"
#include "fuzz/fuzz_support.h"

namespace {

// Decodes of up to this many pixels are run: the walk to the frame does not depend on the
// frame's size, and a 8192 x 8192 decode of a few bytes costs a second of fuzzing.
constexpr float kMaxDecodedPixels = 1 << 22;

SDL_Surface* decodeAs(engine::ImageFormat format, SDL_RWops* rw) {
  switch (format) {
    case engine::ImageFormat::Png:
      return IMG_LoadPNG_RW(rw);
    case engine::ImageFormat::Jpeg:
      return IMG_LoadJPG_RW(rw);
    case engine::ImageFormat::Gif:  // not SDL_image's: see below
    case engine::ImageFormat::None:
      break;
  }
  return nullptr;
}

bool sized(const SDL_Surface* surface, engine::Size size) {
  return surface->w == static_cast<int>(size.width) && surface->h == static_cast<int>(size.height);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::quietEngine();
  const std::vector<std::uint8_t> bytes(data, data + size);
  engine::Size claimed;
  const engine::ImageRead read = engine::readImageHeader(bytes, claimed);
  if (read != engine::ImageRead::Ok) {
    if (engine::sdl::SdlImageLoader::decodeMemory(bytes) != nullptr) {
      fuzzing::broken("a refused header is never decoded");
    }
    return 0;
  }
  if (claimed.width * claimed.height > kMaxDecodedPixels) return 0;

  // The real decoder, on its own, with every allocation it makes checked against the size the
  // header gave.
  SDL_Surface* decoded = nullptr;
  std::size_t refused = 0;
  {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    engine::sdl::AllocationLimit limit(engine::sdl::SdlImageLoader::decodeBudget(claimed));
    decoded = decodeAs(engine::imageFormatOf(bytes), rw);
    refused = limit.refused();
    SDL_RWclose(rw);
  }
  if (refused > 0) fuzzing::broken("the decoder asks for no more than the header's size needs");
  if (decoded != nullptr) {
    if (!sized(decoded, claimed)) fuzzing::broken("the decoder decodes the header's size");
    SDL_FreeSurface(decoded);
  }

  if (engine::imageFormatOf(bytes) == engine::ImageFormat::Gif) {
    engine::GifPixels pixels;
    std::string problem;
    if (engine::decodeGif(bytes, pixels, problem) &&
        (pixels.width != static_cast<std::uint32_t>(claimed.width) ||
         pixels.height != static_cast<std::uint32_t>(claimed.height) ||
         pixels.rgba.size() != std::size_t{pixels.width} * pixels.height * 4)) {
      fuzzing::broken("the GIF decoder decodes the header's size");
    }
  }

  // The row reader: it refuses the file, or gives rows of the header's size until a row is
  // damaged, with no allocation larger than the header's size needs.
  if (engine::imageFormatOf(bytes) == engine::ImageFormat::Png) {
    engine::sdl::PngRows rows;
    std::string problem;
    std::size_t refused_rows = 0;
    {
      engine::sdl::AllocationLimit limit(engine::sdl::SdlImageLoader::decodeBudget(claimed));
      if (rows.open(bytes.data(), bytes.size(), engine::sdl::SdlImageLoader::decodeBudget(claimed),
                    size % 2 == 0, problem)) {
        if (rows.width() != static_cast<int>(claimed.width) ||
            rows.height() != static_cast<int>(claimed.height))
          fuzzing::broken("the row reader reads the header's size");
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width()) * 4 + 64, 0xEE);
        for (int y = 0; y < rows.height() && rows.readRow(row.data(), problem); ++y) {
          for (std::size_t i = row.size() - 64; i < row.size(); ++i)
            if (row[i] != 0xEE) fuzzing::broken("a row is width x 4 bytes");
        }
      }
      refused_rows = limit.refused();
    }
    if (refused_rows > 0) fuzzing::broken("the row reader asks for no more than the size needs");
  }

  // The loader: the checked size or nothing.
  SDL_Surface* loaded = engine::sdl::SdlImageLoader::decodeMemory(bytes);
  if (loaded != nullptr) {
    if (!sized(loaded, claimed)) fuzzing::broken("the loader decodes the header's size");
    SDL_FreeSurface(loaded);
  }
  return 0;
}
