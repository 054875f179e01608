#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/image_header.h"

namespace engine {

// GIF images: the engine's own reader and decoder of a GIF's first frame, one walk over the
// blocks for both, so the size checked is always the size decoded. The LZW decoder builds
// its table only from codes already defined, so a hostile stream can neither loop nor write
// outside the frame.

// Where the first frame that decodes sits. The blocks are walked leniently, as common
// decoders walk them: a byte that starts neither a frame (',') nor an extension ('!') nor
// the trailer (';') is skipped; a graphic control extension's first block is read whatever
// its length; a frame with a side of 0 or an LZW code size over 12 is passed over. Any
// frame met on the way that is larger than kMaxImageSide refuses the file, as does a
// logical screen of 0 or larger than the cap.
struct GifFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool interlaced = false;
  std::uint8_t code_size = 0;
  std::size_t data = 0;                   // offset of the first LZW data sub-block
  std::span<const std::uint8_t> palette;  // RGB triples: the frame's table, else the screen's
  int transparent = -1;                   // the colour index drawn clear, or -1
};
// `out` holds the frame's size for Ok, the refused size for TooLarge.
ImageRead findGifFrame(std::span<const std::uint8_t> bytes, GifFrame& frame, Size& out);

// The first frame's pixels, 4 bytes (R, G, B, A) a pixel, top row first. Data that ends
// early or goes wrong part way leaves the rest of the frame in colour 0, as other decoders
// do; no data at all, or an LZW code size outside 2..8 (as the format allows), fails with
// `problem` set.
struct GifPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};
bool decodeGif(std::span<const std::uint8_t> bytes, GifPixels& out, std::string& problem);

}  // namespace engine
