#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/bit_writer.h"

namespace testing_world {

// Colour indices LZW-coded as a GIF frame's data (codes least significant bit first, the
// code width growing with the table, a clear code first and whenever the table is full, the
// end code last), split into data sub-blocks with their terminator. `min_size` is 2..8.
inline std::vector<std::uint8_t> gifLzw(const std::vector<std::uint8_t>& indices, int min_size) {
  BitWriter out;
  const int clear = 1 << min_size;
  int next = clear + 2;
  int since_clear = 0;
  const auto width = [&] {
    int w = min_size + 1;
    while ((1 << w) < next && w < 12) ++w;
    return w;
  };
  std::map<std::pair<int, int>, int> table;
  out.bits(static_cast<std::uint32_t>(clear), width());
  int prefix = -1;
  for (std::uint8_t k : indices) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    const auto found = table.find({prefix, k});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.bits(static_cast<std::uint32_t>(prefix), width());
    ++since_clear;
    table[{prefix, k}] = next++;
    if (next == 4096) {
      out.bits(static_cast<std::uint32_t>(clear), width());
      table.clear();
      next = clear + 2;
      since_clear = 0;
    }
    prefix = k;
  }
  if (prefix >= 0) {
    out.bits(static_cast<std::uint32_t>(prefix), width());
    ++since_clear;
  }
  if (since_clear >= 2) ++next;  // the decoder adds an entry for the last code it reads
  out.bits(static_cast<std::uint32_t>(clear + 1), width());
  const std::vector<std::uint8_t> data = out.done();
  std::vector<std::uint8_t> blocks;
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(n));
    blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                  data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  blocks.push_back(0);
  return blocks;
}

// A GIF of one frame of w x h: `palette` (RGB triples, 2^min_size entries) as the global
// table, `indices` in display order (top row first), stored interlaced when asked, and a
// graphic control extension naming `transparent` when it is not -1.
inline std::vector<std::uint8_t> gifImage(std::uint16_t w, std::uint16_t h,
                                          const std::vector<std::uint8_t>& palette,
                                          const std::vector<std::uint8_t>& indices, int min_size,
                                          bool interlaced = false, int transparent = -1) {
  const auto le = [](std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  le(gif, w);
  le(gif, h);
  gif.push_back(static_cast<std::uint8_t>(0x80 | (min_size - 1)));
  gif.insert(gif.end(), {0, 0});
  gif.insert(gif.end(), palette.begin(), palette.end());
  if (transparent >= 0) {
    gif.insert(gif.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
  }
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0});
  le(gif, w);
  le(gif, h);
  gif.push_back(interlaced ? 0x40 : 0);
  gif.push_back(static_cast<std::uint8_t>(min_size));
  std::vector<std::uint8_t> stream;
  if (interlaced) {
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < h; y += steps[pass]) {
        stream.insert(stream.end(), indices.begin() + y * w, indices.begin() + (y + 1) * w);
      }
    }
  } else {
    stream = indices;
  }
  const std::vector<std::uint8_t> data = gifLzw(stream, min_size);
  gif.insert(gif.end(), data.begin(), data.end());
  gif.push_back(0x3B);
  return gif;
}

}  // namespace testing_world
