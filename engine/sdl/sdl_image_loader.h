#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <string>

#include "engine/platform.h"

namespace engine::sdl {

// Decodes images with SDL2_image. The file is read (a regular file, at most
// kMaxImageFileBytes) and its header checked first: an unknown format or an image larger than
// kMaxImageSide is refused without decoding. Reading a size then decodes the whole file, so a
// truncated or damaged image is caught here (and the texture cache gives it the checker
// placeholder); the decoded pixels are kept until the renderer takes them, so each file is
// decoded once.
// Only the most recent `kKeepDecoded`, and `kKeepDecodedBytes` of pixels, are kept: images
// sized but never drawn (off-screen cards, hidden icons) must not pile up; a dropped one is
// decoded again if it is drawn.
class SdlImageLoader : public ImageLoader {
 public:
  SdlImageLoader() = default;
  ~SdlImageLoader() override;
  SdlImageLoader(const SdlImageLoader&) = delete;
  SdlImageLoader& operator=(const SdlImageLoader&) = delete;

  ImageRead imageSize(const std::string& path, Size& out) override;
  ImageRead imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) override;

  // The decoded pixels of the file (owned by the caller), or null with a log line.
  SDL_Surface* takeDecoded(const std::string& path);
  // The decoded pixels of an image file's bytes, or null (also for a refused header).
  static SDL_Surface* decodeMemory(const std::vector<std::uint8_t>& bytes);

  // Far above any real image file; a larger one is not read.
  static constexpr std::size_t kMaxImageFileBytes = 64u * 1024 * 1024;

  // Reads, checks and decodes the file: the pixels (owned by the caller), or null with `read`
  // and `problem` telling why. `claimed` is the header's size.
  static SDL_Surface* decodeFile(const std::string& path, Size& claimed, ImageRead& read,
                                 std::string& problem);

  // The visible stand-in for a missing image: magenta and black squares.
  static SDL_Surface* makeChecker(int size);

  static constexpr std::size_t kKeepDecoded = 16;
  // And no more pixels than this (two full-screen pictures and change), the newest always.
  static constexpr std::size_t kKeepDecodedBytes = 8u * 1024 * 1024;
  std::size_t keptDecoded() const { return decoded_.size(); }
  std::size_t keptDecodedBytes() const { return kept_bytes_; }

 private:
  void keep(const std::string& path, SDL_Surface* surface);

  std::map<std::string, SDL_Surface*> decoded_;
  std::deque<std::string> order_;  // oldest first
  std::size_t kept_bytes_ = 0;
};

}  // namespace engine::sdl
