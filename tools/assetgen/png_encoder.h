#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Encodes a canvas as a PNG file, exactly (every pixel as it is), in the smallest form this
// encoder finds: an indexed image when the canvas has at most 256 distinct colours, else RGB
// when every pixel is opaque, else RGBA; each tried with several row filters and deflate
// strategies. No time stamp or other varying chunk: the same pixels give the same bytes.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);

}  // namespace assetgen
