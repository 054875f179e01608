#pragma once

#include <cstdint>
#include <span>

#include "engine/geometry.h"

namespace engine {

// The largest image side the engine takes. Textures of common GPUs stop at 8192 pixels a
// side, and a phone game's art is far smaller; the cap keeps a header that claims an absurd
// size (or a small file that inflates to gigabytes of pixels) from being decoded at all.
inline constexpr std::uint32_t kMaxImageSide = 8192;

enum class ImageRead : std::uint8_t {
  Ok,          // a PNG, JPEG or GIF header with a usable size
  Unreadable,  // missing, not a regular file, or no header the engine knows
  TooLarge,    // a known header whose size exceeds kMaxImageSide on either side
};

// The formats the engine reads, told by their first bytes. A decoder must be given the
// format the header was read as: a library that guesses the format itself may find another
// one inside the file (an SVG's text, say) and decode a size nobody checked.
enum class ImageFormat : std::uint8_t { None, Png, Jpeg, Gif };
ImageFormat imageFormatOf(std::span<const std::uint8_t> bytes);

// The pixel size a decoder of the file's format gives these bytes. The header is walked the
// way the decoders walk it, so the size checked is the size decoded: a JPEG's markers as
// libjpeg reads them (restart markers carry no length, bytes between segments are skipped);
// a GIF by the engine's own GIF reader, which its decoder uses too (gif_image.h). `out`
// holds the size for Ok and TooLarge.
ImageRead readImageHeader(std::span<const std::uint8_t> bytes, Size& out);

// How many bytes of a file hold its header: JPEG frames may follow long metadata.
inline constexpr std::size_t kImageHeaderBytes = 256 * 1024;

}  // namespace engine
