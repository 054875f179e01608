#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/inflate.h"
#include "tests/support/bit_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Made once with the gzip command (`gzip -9 -n`, and plain `gzip` for the named member) and
// with a zlib encoder; the inputs are rebuilt below.
const Bytes kFixedGzip = {  // "hello hello hello hello\n": one fixed-Huffman block
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48, 0xcd, 0xc9, 0xc9,
    0x57, 0xc8, 0x40, 0x27, 0xb9, 0x00, 0x00, 0x88, 0x59, 0x0b, 0x18, 0x00, 0x00, 0x00};
const Bytes kDynamicGzip = {  // "1,2,...,40,": one dynamic-Huffman block
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x0d, 0xcc, 0xc1, 0x01,
    0xc0, 0x30, 0x08, 0x03, 0xb1, 0x85, 0xee, 0x81, 0x6d, 0x42, 0xc2, 0xfe, 0x8b, 0xb5,
    0x1a, 0x40, 0xc2, 0x84, 0xe6, 0x30, 0x5c, 0x1e, 0x8b, 0x0a, 0x09, 0x19, 0x05, 0x35,
    0x3a, 0x68, 0xd0, 0x45, 0x0f, 0x2d, 0x2e, 0x2c, 0x6c, 0x1c, 0xdc, 0xf8, 0xe0, 0xc1,
    0x17, 0x3f, 0xbc, 0xa4, 0x88, 0xc8, 0x5f, 0x86, 0x34, 0x39, 0x64, 0xc8, 0x25, 0x8f,
    0x2c, 0x5d, 0x7c, 0xef, 0x8f, 0x6d, 0xb0, 0x6f, 0x00, 0x00, 0x00};
const Bytes kStoredGzip = {  // 100 bytes from lcgBytes(): incompressible, one stored block
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x64, 0x00, 0x9b, 0xff, 0x6c,
    0x4e, 0x74, 0x92, 0x13, 0x25, 0x22, 0x2e, 0x31, 0xa1, 0xcd, 0x13, 0xbe, 0x12, 0xed, 0x42, 0x69,
    0x66, 0xce, 0x24, 0xfc, 0x23, 0xd7, 0xda, 0x8d, 0x20, 0x97, 0x61, 0x6a, 0x06, 0x95, 0x6e, 0xc2,
    0x8a, 0xd4, 0x03, 0x13, 0x68, 0x28, 0xd4, 0x57, 0x1e, 0x3c, 0x5d, 0xee, 0x6e, 0x5e, 0xc0, 0x4a,
    0x91, 0x11, 0x5f, 0x5d, 0x3b, 0x51, 0x3e, 0xc2, 0x53, 0xa4, 0x16, 0xad, 0x6e, 0xe5, 0x38, 0x94,
    0x11, 0xd0, 0x28, 0x9a, 0xa3, 0x4c, 0xf5, 0xc0, 0x34, 0x7c, 0x59, 0xca, 0xf0, 0x84, 0x95, 0xf3,
    0x61, 0x1b, 0x0b, 0x50, 0x68, 0xd5, 0x98, 0x04, 0xf9, 0x2e, 0xb7, 0x29, 0x99, 0x55, 0x57, 0x79,
    0x99, 0xbe, 0x78, 0xd7, 0xfb, 0x2e, 0x65, 0x64, 0x00, 0x00, 0x00};
const Bytes kNamedGzip = {  // "named\n", with the original file name in the header
    0x1f, 0x8b, 0x08, 0x08, 0x68, 0xe0, 0x2b, 0x6b, 0x00, 0x03, 0x6e, 0x61,
    0x6d, 0x65, 0x2e, 0x74, 0x78, 0x74, 0x00, 0xcb, 0x4b, 0xcc, 0x4d, 0x4d,
    0xe1, 0x02, 0x00, 0xdc, 0xf0, 0x7a, 0x41, 0x06, 0x00, 0x00, 0x00};
const Bytes kZlib = {  // "zlib stream zlib stream\n"
    0x78, 0xda, 0xab, 0xca, 0xc9, 0x4c, 0x52, 0x28, 0x2e, 0x29, 0x4a, 0x4d,
    0xcc, 0x55, 0xa8, 0x42, 0xb0, 0xb9, 0x00, 0x73, 0x3e, 0x08, 0xe5};

Bytes lcgBytes() {
  Bytes out;
  std::uint32_t x = 7;
  for (int i = 0; i < 100; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back(static_cast<std::uint8_t>(x >> 16));
  }
  return out;
}

std::string countTo40() {
  std::string s;
  for (int i = 1; i <= 40; ++i) s += std::to_string(i) + ",";
  return s;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using testing_world::BitWriter;

constexpr std::size_t kCap = 1 << 20;

// Dynamic blocks whose distance code is one code of zero bits (HDIST 0, length 0), as RFC 1951
// allows for a block of literals only: "abba", and a block that uses a length code anyway.
const Bytes kLiteralsOnly = {0x0d, 0xc0, 0x31, 0x09, 0x00, 0x00, 0x00, 0xc0,
                             0xa0, 0xac, 0xae, 0x7f, 0x88, 0x81, 0x32};
const Bytes kLengthWithoutDistances = {0x0d, 0xc0, 0x31, 0x09, 0x00, 0x00, 0x00, 0xc0,
                                       0xa0, 0xac, 0xf6, 0x2f, 0xb1, 0xe1, 0x00};

struct GoodCase {
  const char* name;
  Bytes input;
  Bytes expected;
};

TEST(Inflate, DecodesEveryBlockTypeAndWrapper) {
  const Bytes stored_raw = {0x01, 0x05, 0x00, 0xfa, 0xff, 'h', 'e', 'l', 'l', 'o'};
  const GoodCase cases[] = {
      {"fixed gzip", kFixedGzip, bytes("hello hello hello hello\n")},
      {"dynamic gzip", kDynamicGzip, bytes(countTo40())},
      {"stored gzip", kStoredGzip, lcgBytes()},
      {"gzip with file name", kNamedGzip, bytes("named\n")},
      {"two gzip members", concat(kFixedGzip, kNamedGzip),
       bytes("hello hello hello hello\nnamed\n")},
      {"gzip and trailing padding", concat(kNamedGzip, {0, 0, 0, 0}), bytes("named\n")},
      {"zlib", kZlib, bytes("zlib stream zlib stream\n")},
      {"raw stored block", stored_raw, bytes("hello")},
      {"literals only, no distance code", kLiteralsOnly, bytes("abba")},
  };
  for (const GoodCase& c : cases) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(engine::decompress(c.input, out, kCap, error)) << c.name << ": " << error;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(Inflate, Crc32MatchesTheGzipTrailer) {
  // The trailer of the fixed member holds the CRC of its content, little endian.
  EXPECT_EQ(engine::crc32(bytes("hello hello hello hello\n")), 0x0b598800u);
  EXPECT_EQ(engine::crc32(bytes("123456789")), 0xcbf43926u);  // the standard check value
}

TEST(Inflate, EveryTruncationIsRefused) {
  for (const Bytes* input : {&kFixedGzip, &kDynamicGzip, &kStoredGzip, &kNamedGzip, &kZlib}) {
    for (std::size_t n = 0; n < input->size(); ++n) {
      Bytes cut(input->begin(), input->begin() + static_cast<std::ptrdiff_t>(n));
      Bytes out;
      std::string error;
      EXPECT_FALSE(engine::decompress(cut, out, kCap, error)) << "length " << n;
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(Inflate, CorruptedBytesNeverYieldWrongData) {
  // Flipping any bit either is caught (checksums, code validation) or lands in a header field
  // that does not affect the data (the modification time); it never yields other bytes.
  const std::pair<const Bytes*, Bytes> inputs[] = {
      {&kFixedGzip, bytes("hello hello hello hello\n")},
      {&kDynamicGzip, bytes(countTo40())},
      {&kZlib, bytes("zlib stream zlib stream\n")},
  };
  for (const auto& [input, expected] : inputs) {
    for (std::size_t i = 0; i < input->size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes damaged = *input;
        damaged[i] ^= static_cast<std::uint8_t>(1 << bit);
        Bytes out;
        std::string error;
        if (engine::decompress(damaged, out, kCap, error)) {
          EXPECT_EQ(out, expected) << "byte " << i << " bit " << bit;
        } else {
          EXPECT_FALSE(error.empty());
        }
      }
    }
  }
}

TEST(Inflate, OutputCapIsEnforced) {
  const std::size_t size = countTo40().size();
  Bytes out;
  std::string error;
  EXPECT_TRUE(engine::decompress(kDynamicGzip, out, size, error)) << error;
  EXPECT_FALSE(engine::decompress(kDynamicGzip, out, size - 1, error));
  EXPECT_NE(error.find("exceeds"), std::string::npos) << error;
  EXPECT_TRUE(out.empty());
  // The cap covers all members together.
  EXPECT_FALSE(engine::decompress(concat(kNamedGzip, kNamedGzip), out, 11, error));
}

TEST(Inflate, RefusesMalformedStreams) {
  struct Case {
    const char* name;
    Bytes input;
    const char* reason;  // part of the expected error
  };
  BitWriter far_back;  // a fixed block whose first code copies from before the output
  far_back.bits(1, 1);
  far_back.bits(1, 2);
  far_back.code(0b0000001, 7);  // length code 257: three bytes
  far_back.code(0, 5);          // distance code 0: one byte back
  BitWriter too_many;           // a dynamic block announcing 287 literal/length codes
  too_many.bits(1, 1);
  too_many.bits(2, 2);
  too_many.bits(30, 5);
  too_many.bits(0, 5);
  too_many.bits(0, 4);
  BitWriter oversubscribed;  // code length code lengths that no prefix code can have
  oversubscribed.bits(1, 1);
  oversubscribed.bits(2, 2);
  oversubscribed.bits(0, 5);
  oversubscribed.bits(0, 5);
  oversubscribed.bits(0, 4);                              // four code length code lengths follow
  for (int i = 0; i < 4; ++i) oversubscribed.bits(1, 3);  // four codes of one bit
  BitWriter bad_length;  // fixed block with length code 286, which does not exist
  bad_length.bits(1, 1);
  bad_length.bits(1, 2);
  bad_length.code(0b11000110, 8);

  Bytes bad_crc = kFixedGzip;
  bad_crc[bad_crc.size() - 8] ^= 1;
  Bytes bad_size = kFixedGzip;
  bad_size[bad_size.size() - 1] = 1;
  Bytes bad_method = kFixedGzip;
  bad_method[2] = 7;
  Bytes reserved_flag = kFixedGzip;
  reserved_flag[3] = 0x20;
  Bytes bad_adler = kZlib;
  bad_adler.back() ^= 0xff;

  const Case cases[] = {
      {"reserved block type", {0x07}, "reserved block type"},
      {"stored length check",
       {0x01, 0x05, 0x00, 0xfa, 0xfe, 'h', 'e', 'l', 'l', 'o'},
       "length check"},
      {"stored block past the end", {0x01, 0x05, 0x00, 0xfa, 0xff, 'h', 'e'}, "truncated"},
      {"distance before output", far_back.done(), "distance"},
      {"too many codes", too_many.done(), "too many codes"},
      {"over-subscribed code", oversubscribed.done(), "code length code"},
      {"unknown length code", bad_length.done(), "length code"},
      {"length code with no distance code", kLengthWithoutDistances, "distance code"},
      {"gzip CRC", bad_crc, "CRC"},
      {"gzip length", bad_size, "length"},
      {"gzip method", bad_method, "method"},
      {"gzip reserved flag", reserved_flag, "reserved"},
      {"zlib checksum", bad_adler, "Adler"},
      {"empty input", {}, "truncated"},
  };
  for (const Case& c : cases) {
    Bytes out;
    std::string error;
    EXPECT_FALSE(engine::decompress(c.input, out, kCap, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(out.empty()) << c.name;
  }
}

}  // namespace
