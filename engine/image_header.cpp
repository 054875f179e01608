#include "engine/image_header.h"

#include "engine/gif_image.h"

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

ImageRead sized(std::uint32_t w, std::uint32_t h, Size& out) {
  if (w == 0 || h == 0) return ImageRead::Unreadable;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return w > kMaxImageSide || h > kMaxImageSide ? ImageRead::TooLarge : ImageRead::Ok;
}

// Walks the markers up to the first start-of-frame as libjpeg's marker reader does, so that
// the frame found is the one it decodes: bytes before a marker that are not 0xFF (and the
// stuffed pair FF 00) are skipped, fill bytes FF FF are skipped, the restart markers RST0-RST7
// and TEM carry no length, every other marker is followed by a segment of its stated length.
// A second start-of-image, an end of image or a scan before any frame is an error there, and
// unreadable here.
ImageRead readJpeg(Bytes b, Size& out) {
  std::size_t i = 2;
  for (;;) {
    while (i < b.size() && b[i] != 0xFF) ++i;
    while (i < b.size() && b[i] == 0xFF) ++i;
    if (i >= b.size()) return ImageRead::Unreadable;
    const std::uint8_t marker = b[i++];
    if (marker == 0x00) continue;                                        // stuffed FF 00: data
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // TEM, RSTn
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return ImageRead::Unreadable;
    if (i + 2 > b.size()) return ImageRead::Unreadable;
    const std::uint32_t length = be16(b, i);
    if (length < 2) return ImageRead::Unreadable;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {  // length, precision, height, width
      if (i + 7 > b.size()) return ImageRead::Unreadable;
      return sized(be16(b, i + 5), be16(b, i + 3), out);
    }
    i += length;
  }
}

}  // namespace

ImageFormat imageFormatOf(Bytes b) {
  static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const std::uint8_t kGif87[] = {'G', 'I', 'F', '8', '7', 'a'};
  static const std::uint8_t kGif89[] = {'G', 'I', 'F', '8', '9', 'a'};
  const auto starts = [&](const auto& magic) {
    return b.size() >= std::size(magic) &&
           std::equal(std::begin(magic), std::end(magic), b.begin());
  };
  if (starts(kPng)) return ImageFormat::Png;
  if (starts(kGif87) || starts(kGif89)) return ImageFormat::Gif;
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) return ImageFormat::Jpeg;
  return ImageFormat::None;
}

ImageRead readImageHeader(Bytes b, Size& out) {
  switch (imageFormatOf(b)) {
    case ImageFormat::Png:  // IHDR is the first chunk
      if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') break;
      return sized(be32(b, 16), be32(b, 20), out);
    case ImageFormat::Gif: {
      GifFrame frame;
      return findGifFrame(b, frame, out);
    }
    case ImageFormat::Jpeg:
      return readJpeg(b, out);
    case ImageFormat::None:
      break;
  }
  return ImageRead::Unreadable;
}

}  // namespace engine
