#pragma once

#include <SDL.h>

#include <string>

#include "engine/platform.h"

namespace engine::sdl {

// Decodes images with SDL2_image. The file is read (a regular file, at most
// kMaxImageFileBytes) and its header checked first: an unknown format or an image larger than
// kMaxImageSide is refused without decoding. A size comes from the header alone; the pixels
// are decoded when the renderer first draws the image, so a screen's pictures take memory
// only once that screen is shown, and images sized but never drawn (off-screen cards, hidden
// icons) never do. The decoder of the format the header was read as decodes them, with no
// allocation larger than the checked size needs, and pixels of another size than the
// checked one are refused. An image whose pixels then fail to decode (a truncated or damaged
// file) is drawn as the checker at the size its header gave, with one log line.
class SdlImageLoader : public ImageLoader {
 public:
  SdlImageLoader() = default;
  SdlImageLoader(const SdlImageLoader&) = delete;
  SdlImageLoader& operator=(const SdlImageLoader&) = delete;

  ImageRead imageSize(const std::string& path, Size& out) override;
  ImageRead imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) override;

  // The decoded pixels of the file (owned by the caller), or null with a log line.
  static SDL_Surface* decode(const std::string& path);
  // The decoded pixels of an image file's bytes, or null (also for a refused header).
  static SDL_Surface* decodeMemory(const std::vector<std::uint8_t>& bytes);

  // Far above any real image file; a larger one is not read.
  static constexpr std::size_t kMaxImageFileBytes = 64u * 1024 * 1024;

  // Reads, checks and decodes the file: the pixels (owned by the caller), or null with `read`
  // and `problem` telling why. `claimed` is the header's size.
  static SDL_Surface* decodeFile(const std::string& path, Size& claimed, ImageRead& read,
                                 std::string& problem);

  // The most SDL_image asks for at once to decode an image of `size` (within the cap): its
  // pixels at four bytes each (8-, 24- and 32-bit surfaces fit, rows padded to four bytes),
  // PNG's row pointers, and a megabyte for the decoders' own state (the GIF decoder's tables
  // are about 100 kB). No allocation during a decode may be larger.
  static std::size_t decodeBudget(Size size);

  // The visible stand-in for a missing image: magenta and black squares.
  static SDL_Surface* makeChecker(int size);
};

}  // namespace engine::sdl
