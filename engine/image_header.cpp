#include "engine/image_header.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t be32(Bytes b, std::size_t i) {
  return (std::uint32_t{b[i]} << 24) | (std::uint32_t{b[i + 1]} << 16) |
         (std::uint32_t{b[i + 2]} << 8) | std::uint32_t{b[i + 3]};
}
std::uint32_t be16(Bytes b, std::size_t i) {
  return (std::uint32_t{b[i]} << 8) | std::uint32_t{b[i + 1]};
}
std::uint32_t le16(Bytes b, std::size_t i) {
  return std::uint32_t{b[i]} | (std::uint32_t{b[i + 1]} << 8);
}

ImageRead sized(std::uint32_t w, std::uint32_t h, Size& out) {
  if (w == 0 || h == 0) return ImageRead::Unreadable;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return w > kMaxImageSide || h > kMaxImageSide ? ImageRead::TooLarge : ImageRead::Ok;
}

// Walks the marker segments up to the first start-of-frame.
ImageRead readJpeg(Bytes b, Size& out) {
  std::size_t i = 2;
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) return ImageRead::Unreadable;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    const std::uint32_t length = be16(b, i + 2);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return sized(be16(b, i + 7), be16(b, i + 5), out);
    if (length < 2) return ImageRead::Unreadable;
    i += 2 + length;
  }
  return ImageRead::Unreadable;
}

// The logical screen, then the first frame (the one decoders draw): a small screen may hold a
// frame that claims far more pixels, so both must fit.
ImageRead readGif(Bytes b, Size& out) {
  const ImageRead screen = sized(le16(b, 6), le16(b, 8), out);
  if (screen != ImageRead::Ok || b.size() < 13) return screen;
  std::size_t i = 13;
  if (b[10] & 0x80) i += 3u << ((b[10] & 0x07) + 1);  // global colour table
  while (i < b.size()) {
    if (b[i] == 0x2C) {  // image descriptor: left, top, width, height
      if (i + 9 > b.size()) break;
      Size frame;
      if (sized(le16(b, i + 5), le16(b, i + 7), frame) == ImageRead::TooLarge) {
        out = frame;
        return ImageRead::TooLarge;
      }
      break;
    }
    if (b[i] != 0x21 || i + 2 > b.size()) break;  // neither a frame nor an extension
    i += 2;                                       // introducer and label, then sub-blocks
    while (i < b.size() && b[i] != 0) i += 1u + b[i];
    ++i;
  }
  return screen;
}

}  // namespace

ImageRead readImageHeader(Bytes b, Size& out) {
  static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), b.begin()) && b[12] == 'I' &&
      b[13] == 'H' && b[14] == 'D' && b[15] == 'R') {
    return sized(be32(b, 16), be32(b, 20), out);
  }
  if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return readGif(b, out);
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return readJpeg(b, out);
  return ImageRead::Unreadable;
}

}  // namespace engine
