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

// The pixel size in the header of a PNG, JPEG or GIF file's bytes. `out` holds the size the
// header claims for Ok and TooLarge.
ImageRead readImageHeader(std::span<const std::uint8_t> bytes, Size& out);

// How many bytes of a file hold its header: JPEG frames may follow long metadata.
inline constexpr std::size_t kImageHeaderBytes = 256 * 1024;

}  // namespace engine
