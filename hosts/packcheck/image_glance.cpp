#include "hosts/packcheck/image_glance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/asset_file.h"
#include "engine/image_header.h"
#include "engine/sdl/sdl_image_loader.h"
#include "hosts/packcheck/pack_words.h"

namespace packcheck {

namespace {

// The header of most images lies in the first few kilobytes; a JPEG's frame may follow long
// metadata, up to the engine's own bound.
constexpr std::size_t kFirstLook = 4096;

const char* formatOf(const std::vector<std::uint8_t>& head) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() >= 8 && std::memcmp(head.data(), png, 8) == 0) return "PNG";
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "JPEG";
  if (head.size() >= 6 &&
      (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0))
    return "GIF";
  return "";
}

// True when the file's last bytes are the format's end marker: a PNG's IEND chunk, a JPEG's
// end of image (which may be followed by a little padding).
bool endsWell(const std::string& path, const char* format) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;  // the decoder's read says what is wrong
  constexpr std::size_t kTail = 64;
  std::uint8_t tail[kTail] = {};
  ssize_t n = -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t want = size < kTail ? size : kTail;
    n = ::pread(fd, tail, want, static_cast<off_t>(size - want));
  }
  ::close(fd);
  if (n < 12) return false;
  const auto len = static_cast<std::size_t>(n);
  if (std::strcmp(format, "PNG") == 0) {
    static const std::uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return std::memcmp(tail + len - sizeof iend, iend, sizeof iend) == 0;
  }
  for (std::size_t i = len - 1; i > 0; --i) {
    if (tail[i - 1] == 0xFF && tail[i] == 0xD9) return true;
  }
  return false;
}

// For a PNG without its end marker: true when the file ends exactly after a whole chunk (so
// only the end marker is missing), false when a chunk runs past the end of the file.
bool pngChunksWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = false;
  if (::fstat(fd, &info) == 0) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t at = 8;  // after the signature
    // A real PNG has a few hundred chunks at most; the bound keeps a crafted file cheap.
    for (int chunk = 0; chunk < 100000 && at + 8 <= size; ++chunk) {
      std::uint8_t header[8];
      if (::pread(fd, header, 8, static_cast<off_t>(at)) != 8) break;
      const std::uint64_t length =
          (std::uint64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
      at += 12 + length;  // length, type, data, CRC
    }
    whole = at == size;
  }
  ::close(fd);
  return whole;
}

}  // namespace

ImageGlance glanceImage(const std::string& path) {
  ImageGlance image;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    image.problem = S_ISDIR(info.st_mode) ? "is a folder, not an image: put the image itself here"
                                          : "is not a regular file: put the image itself here";
    return image;
  }
  const auto bytes = static_cast<std::uint64_t>(info.st_size);
  if (bytes > engine::sdl::SdlImageLoader::kMaxImageFileBytes) {
    image.problem = "is " + byteCount(bytes) + "; the game reads image files up to " +
                    byteCount(engine::sdl::SdlImageLoader::kMaxImageFileBytes) +
                    ": save it smaller (PNG, or JPEG for a photograph)";
    return image;
  }
  if (bytes == 0) {
    image.problem = "is empty (0 bytes): export the image again";
    return image;
  }
  std::vector<std::uint8_t> head;
  std::string problem;
  if (!engine::readRegularFileHead(path, kFirstLook, head, problem)) {
    image.problem = "could not be read: check that the file may be read";
    return image;
  }
  image.format = formatOf(head);
  if (image.format[0] == '\0') {
    image.problem =
        "is not a PNG, JPEG or GIF image (its first bytes say otherwise): save it as PNG";
    return image;
  }
  engine::ImageRead read = engine::readImageHeader(head, image.size);
  if (read == engine::ImageRead::Unreadable && bytes > kFirstLook &&
      engine::readRegularFileHead(path, engine::kImageHeaderBytes, head, problem)) {
    read = engine::readImageHeader(head, image.size);
  }
  if (read == engine::ImageRead::TooLarge) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "is %dx%d; the game takes images up to %u pixels a side: scale it down",
                  static_cast<int>(image.size.width), static_cast<int>(image.size.height),
                  static_cast<unsigned>(engine::kMaxImageSide));
    image.problem = text;
    return image;
  }
  if (read != engine::ImageRead::Ok) {
    image.problem = std::string("is damaged: its ") + image.format +
                    " header gives no picture size; export it again";
    return image;
  }
  image.readable = true;
  image.cut_short = std::strcmp(image.format, "GIF") != 0 && !endsWell(path, image.format);
  image.only_end_missing =
      image.cut_short && std::strcmp(image.format, "PNG") == 0 && pngChunksWhole(path);
  return image;
}

std::string cutShortWords(const ImageGlance& image) {
  return std::string("is cut short: its ") + image.format +
         " data stops before its end; export it again (a copy or download may have been cut)";
}

}  // namespace packcheck
