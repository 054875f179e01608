// The engine's GIF decoder: frames coded as encoders code them decode to their exact pixels,
// and streams that go wrong part way decode what came before, never more, and never crash.
#include "engine/gif_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/bit_writer.h"
#include "tests/support/gif_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A palette of 2^bits colours, colour i = (i, 255 - i, i * 7).
Bytes palette(int bits) {
  Bytes p;
  for (int i = 0; i < (1 << bits); ++i) {
    p.insert(p.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 7)});
  }
  return p;
}

Bytes noise(std::size_t n, int colours, std::uint32_t seed) {
  Bytes indices(n);
  for (std::uint8_t& index : indices) {
    seed = seed * 1103515245u + 12345u;
    index = static_cast<std::uint8_t>((seed >> 16) % static_cast<std::uint32_t>(colours));
  }
  return indices;
}

// The RGBA the decoder must give for `indices`.
Bytes expected(const Bytes& indices, const Bytes& colours, int transparent) {
  Bytes rgba;
  for (std::uint8_t index : indices) {
    rgba.insert(rgba.end(), {colours[index * 3u], colours[index * 3u + 1], colours[index * 3u + 2],
                             static_cast<std::uint8_t>(index == transparent ? 0 : 255)});
  }
  return rgba;
}

TEST(GifImage, DecodesFramesToTheirPixels) {
  struct Case {
    const char* name;
    std::uint16_t w, h;
    int bits;
    Bytes indices;
    bool interlaced;
    int transparent;
  };
  const Case cases[] = {
      {"noise of 16 colours", 37, 23, 4, noise(37 * 23, 16, 1), false, -1},
      // Long runs: codes that name the entry being defined, and a table that fills and is
      // cleared again.
      {"one colour", 300, 200, 2, Bytes(300 * 200, 3), false, -1},
      {"noise of 256 colours", 64, 64, 8, noise(64 * 64, 256, 2), false, -1},
      {"interlaced", 5, 11, 3, noise(5 * 11, 8, 3), true, -1},
      {"interlaced, one row", 7, 1, 2, noise(7, 4, 4), true, -1},
      {"one pixel", 1, 1, 2, Bytes{2}, false, -1},
      {"a transparent colour", 9, 4, 2, noise(9 * 4, 4, 5), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes colours = palette(c.bits);
    const Bytes gif =
        testing_world::gifImage(c.w, c.h, colours, c.indices, c.bits, c.interlaced, c.transparent);
    engine::GifPixels pixels;
    std::string problem;
    ASSERT_TRUE(engine::decodeGif(gif, pixels, problem)) << problem;
    EXPECT_EQ(pixels.width, c.w);
    EXPECT_EQ(pixels.height, c.h);
    EXPECT_TRUE(pixels.rgba == expected(c.indices, colours, c.transparent));
    engine::Size size;
    EXPECT_EQ(engine::readImageHeader(gif, size), engine::ImageRead::Ok);
    EXPECT_EQ(size, (engine::Size{static_cast<float>(c.w), static_cast<float>(c.h)}));
  }
}

// A frame of 4 x 2 (code size 2: clear 4, end 5, three-bit codes until code 7 is defined) whose
// data is `codes`, each written in `width` bits.
Bytes frameOfCodes(const std::vector<std::pair<int, int>>& codes, std::uint8_t code_size = 2) {
  testing_world::BitWriter bits;
  for (auto [code, width] : codes) bits.bits(static_cast<std::uint32_t>(code), width);
  const Bytes data = bits.done();
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x81, 0, 0};
  const Bytes colours = palette(2);
  gif.insert(gif.end(), colours.begin(), colours.end());
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0, code_size});
  if (!data.empty()) {
    gif.push_back(static_cast<std::uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
  }
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

TEST(GifImage, StreamsThatGoWrongDecodeWhatCameBefore) {
  struct Case {
    const char* name;
    Bytes gif;
    bool decodes;
    Bytes indices;  // the 8 pixels, when it decodes
  };
  const Case cases[] = {
      {"whole",
       frameOfCodes({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {3, 4}, {3, 4}, {5, 4}}),
       true,
       {1, 2, 1, 2, 3, 3, 0, 0}},
      {"a code not yet in the table",
       frameOfCodes({{4, 3}, {1, 3}, {7, 3}, {1, 3}}),
       true,
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"the first code after a clear not an index",
       frameOfCodes({{4, 3}, {6, 3}, {1, 3}}),
       true,
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"data cut short", frameOfCodes({{4, 3}, {3, 3}, {2, 2}}), true, {3, 0, 0, 0, 0, 0, 0, 0}},
      {"more pixels than the frame holds",
       frameOfCodes({{4, 3}, {1, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 4}, {5, 4}}),
       true,
       {1, 1, 1, 1, 1, 1, 1, 1}},
      {"no data", frameOfCodes({}), false, {}},
      {"an LZW code size of 9", frameOfCodes({{4, 3}, {1, 3}}, 9), false, {}},
      {"an LZW code size of 1", frameOfCodes({{4, 3}, {1, 3}}, 1), false, {}},
  };
  const Bytes colours = palette(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GifPixels pixels;
    std::string problem;
    ASSERT_EQ(engine::decodeGif(c.gif, pixels, problem), c.decodes) << problem;
    if (!c.decodes) {
      EXPECT_FALSE(problem.empty());
      continue;
    }
    EXPECT_TRUE(pixels.rgba == expected(c.indices, colours, -1));
  }
}

}  // namespace
