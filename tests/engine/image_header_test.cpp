#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/image_header.h"
#include "engine/texture_cache.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::ImageRead;
using Bytes = std::vector<std::uint8_t>;

Bytes pngHeader(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  return b;
}

// SOI, an APP0 segment of 4 bytes, then SOF0 with the given height and width.
Bytes jpegHeader(std::uint16_t w, std::uint16_t h) {
  return {0xFF,
          0xD8,
          0xFF,
          0xE0,
          0x00,
          0x04,
          0x00,
          0x00,
          0xFF,
          0xC0,
          0x00,
          0x11,
          0x08,
          static_cast<std::uint8_t>(h >> 8),
          static_cast<std::uint8_t>(h),
          static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(w),
          0x03,
          0x01,
          0x22};
}

// A GIF's logical screen, a graphic-control extension, then the first frame's descriptor.
Bytes gifHeader(std::uint16_t screen_w, std::uint16_t screen_h, std::uint16_t frame_w,
                std::uint16_t frame_h) {
  auto le = [](Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  le(b, screen_w);
  le(b, screen_h);
  b.insert(b.end(), {0x80, 0, 0});  // a global colour table of two entries
  b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // graphic control extension
  b.insert(b.end(), {0x2C, 0, 0, 0, 0});              // frame at the origin
  le(b, frame_w);
  le(b, frame_h);
  b.push_back(0);  // no local colour table
  b.push_back(2);  // LZW minimum code size
  return b;
}

// Bytes in a GIF's screen of 16 x 16 with no global colour table.
Bytes gifScreen(const Bytes& body) {
  static constexpr std::uint8_t kScreen[] = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0, 0, 0};
  Bytes b = body;
  b.insert(b.begin(), std::begin(kScreen), std::end(kScreen));
  return b;
}

// An image descriptor of w x h at the origin (no local colour table) and its LZW code size.
Bytes gifFrame(std::uint16_t w, std::uint16_t h, std::uint8_t code_size) {
  return {0x2C,
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(w),
          static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(h),
          static_cast<std::uint8_t>(h >> 8),
          0,
          code_size};
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A JPEG start-of-frame segment of w x h (three components).
Bytes jpegFrame(std::uint16_t w, std::uint16_t h) {
  Bytes sof = jpegHeader(w, h);
  return Bytes(sof.begin() + 8, sof.end());
}

// A JPEG whose start-of-image is followed by a restart marker RST0 (which has no length), then
// its real frame of w x h. Read as a segment, RST0's "length" would be the next marker's bytes
// (FF C0, 65472), which lands on a decoy frame of 16 x 16 placed there.
Bytes jpegRestartAfterStart(std::uint16_t w, std::uint16_t h) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xD0};
  b = b + jpegFrame(w, h);
  b.resize(4 + 0xFFC0, 0);
  return b + jpegFrame(16, 16);
}

struct HeaderCase {
  const char* name;
  Bytes bytes;
  ImageRead read;
  engine::Size size;  // claimed size, for Ok and TooLarge
};

TEST(ImageHeaderTest, ReadsSizesAndRefusesUnknownOrOversizedImages) {
  const std::uint32_t cap = engine::kMaxImageSide;
  Bytes truncated = pngHeader(10, 10);
  truncated.resize(20);
  const HeaderCase cases[] = {
      {"png", pngHeader(1024, 768), ImageRead::Ok, {1024, 768}},
      {"png at the cap", pngHeader(cap, cap), ImageRead::Ok, {8192, 8192}},
      {"png one past the cap", pngHeader(cap + 1, 1), ImageRead::TooLarge, {8193, 1}},
      {"png 24000 square", pngHeader(24000, 24000), ImageRead::TooLarge, {24000, 24000}},
      {"png 65535 square", pngHeader(65535, 65535), ImageRead::TooLarge, {65535, 65535}},
      {"png of 2^32-1 rows", pngHeader(1, 0xFFFFFFFF), ImageRead::TooLarge, {1, 4294967296.0f}},
      {"jpeg", jpegHeader(80, 48), ImageRead::Ok, {80, 48}},
      {"jpeg too wide", jpegHeader(65500, 10), ImageRead::TooLarge, {65500, 10}},
      {"gif", gifHeader(320, 240, 320, 240), ImageRead::Ok, {320, 240}},
      {"gif frame within its screen", gifHeader(320, 240, 100, 50), ImageRead::Ok, {100, 50}},
      {"gif frame beyond a small screen",
       gifHeader(16, 16, 60000, 60000),
       ImageRead::TooLarge,
       {60000, 60000}},
      {"gif screen too tall", gifHeader(10, 9000, 10, 10), ImageRead::TooLarge, {10, 9000}},
      // Walked as the decoders walk them: the frame found is the one decoded.
      {"jpeg with a restart marker after its start",
       jpegRestartAfterStart(20000, 20000),
       ImageRead::TooLarge,
       {20000, 20000}},
      {"jpeg with a restart marker, small", jpegRestartAfterStart(40, 30), ImageRead::Ok, {40, 30}},
      {"jpeg with stray bytes and stuffed FF 00 before its frame",
       Bytes{0xFF, 0xD8, 0x12, 0x34, 0xFF, 0x00, 0xFF, 0xFF} + jpegFrame(20000, 20),
       ImageRead::TooLarge,
       {20000, 20}},
      {"jpeg with a scan before any frame",
       Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02} + jpegFrame(8, 8),
       ImageRead::Unreadable,
       {}},
      {"gif with a stray byte before its frame",
       gifScreen(Bytes{0x00} + gifFrame(20000, 20000, 2)),
       ImageRead::TooLarge,
       {20000, 20000}},
      {"gif whose first frame does not decode (LZW code size 13)",
       gifScreen(gifFrame(16, 16, 13) + Bytes{2, 0, 0, 0} + gifFrame(46000, 46000, 2)),
       ImageRead::TooLarge,
       {46000, 46000}},
      {"gif whose first frame has no pixels",
       gifScreen(gifFrame(0, 16, 2) + gifFrame(8, 4, 2)),
       ImageRead::Ok,
       {8, 4}},
      {"gif whose comment hides a frame",
       gifScreen(Bytes{0x21, 0xFE, 11} + gifFrame(20000, 20000, 2) + Bytes{0} + gifFrame(9, 9, 2)),
       ImageRead::Ok,
       {9, 9}},
      {"gif whose graphic control extension starts with an empty block",
       gifScreen(Bytes{0x21, 0xF9, 0, 11} + gifFrame(9, 9, 2) + Bytes{0} +
                 gifFrame(20000, 20000, 2)),
       ImageRead::TooLarge,
       {20000, 20000}},
      {"gif of no known version",
       Bytes{'G', 'I', 'F', '0', '0', 'a', 16, 0, 16, 0, 0, 0, 0} + gifFrame(8, 8, 2),
       ImageRead::Unreadable,
       {}},
      {"gif without a frame", gifScreen({0x3B}), ImageRead::Unreadable, {}},
      {"empty", {}, ImageRead::Unreadable, {}},
      {"truncated png", truncated, ImageRead::Unreadable, {}},
      {"png of width 0", pngHeader(0, 10), ImageRead::Unreadable, {}},
      {"jpeg without a frame", {0xFF, 0xD8, 0x00}, ImageRead::Unreadable, {}},
      {"text", {'t', 'e', 'x', 't'}, ImageRead::Unreadable, {}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Size size;
    EXPECT_EQ(engine::readImageHeader(c.bytes, size), c.read);
    if (c.read != ImageRead::Unreadable) {
      EXPECT_EQ(size, c.size);
    }
  }
}

// The headless backend takes sizes from headers too: one that claims 65535 x 65535 must not
// become a sprite of that size (a screenshot would then ask for a 17 GB surface).
TEST(ImageHeaderTest, TheTextureCacheGivesAnOversizedImageThePlaceholderAndOneLine) {
  testing_world::TempDir dir;
  dir.write("claims_huge.png", pngHeader(65535, 65535));
  dir.write("fits.png", pngHeader(640, 480));
  engine::HeadlessBackend backend;
  engine::install(backend.platform(), {dir.path(), ""});
  const engine::Texture* huge = engine::textures().get("claims_huge.png");
  EXPECT_TRUE(huge->placeholder);
  EXPECT_EQ(huge->size, (engine::Size{64, 64}));
  ASSERT_EQ(backend.logLines().size(), 1u);
  EXPECT_EQ(backend.logLines()[0],
            "texture: 'claims_huge.png' is 65535x65535 pixels, more than 8192 a side; using a "
            "64x64 placeholder");
  EXPECT_EQ(engine::textures().get("fits.png")->size, (engine::Size{640, 480}));
  EXPECT_EQ(backend.logLines().size(), 1u);
  engine::shutdown();
}

}  // namespace
