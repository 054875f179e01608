/*
 * Checks that readImageSize finds width and height from the leading bytes of a PNG, GIF or JPEG,
 * with no pixel data present, and returns false for input that is cut short, empty, of zero width
 * or of another kind.
 */
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"

namespace {

// Ends right after the height, at 24 bytes. Both numbers are written high byte first: 1024 becomes
// 00 00 04 00.
std::vector<std::uint8_t> pngHeader(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  return b;
}

TEST(ImageSizeTest, ReadsPngGifAndJpegHeadersAndRefusesTheRest) {
  engine::Size size;
  ASSERT_TRUE(engine::readImageSize(pngHeader(1024, 768), size));
  EXPECT_EQ(size, (engine::Size{1024, 768}));

  // GIF stores the low byte first: 40 01 is 0x0140, or 320.
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xF0, 0x00};
  ASSERT_TRUE(engine::readImageSize(gif, size));
  EXPECT_EQ(size, (engine::Size{320, 240}));

  // SOI, an APP0 segment of 4 bytes, then SOF0 with height 0x0030 and width 0x0050.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00,
                                          0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00,
                                          0x30, 0x00, 0x50, 0x03, 0x01, 0x22};
  ASSERT_TRUE(engine::readImageSize(jpeg, size));
  // The JPEG frame gives height before width, so a swapped read would yield 48 x 80.
  EXPECT_EQ(size, (engine::Size{80, 48}));

  auto truncated = pngHeader(10, 10);
  // 20 bytes keep the width but lose the height.
  truncated.resize(20);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {}, truncated, pngHeader(0, 10), {0xFF, 0xD8, 0x00}, {'t', 'e', 'x', 't'}};
  for (const auto& bytes : bad) EXPECT_FALSE(engine::readImageSize(bytes, size));
}

}  // namespace
