#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base64.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

struct Base64Case {
  const char* input;
  bool ok;
  std::vector<std::uint8_t> expected;
};

TEST(Base64, DecodesOrRefuses) {
  const Base64Case cases[] = {
      {"", true, {}},
      {"TWFu", true, bytes("Man")},
      {"TWE=", true, bytes("Ma")},
      {"TQ==", true, bytes("M")},
      {"TWE", true, bytes("Ma")},  // padding left out
      {"TQ", true, bytes("M")},
      {" TW\nFu\r\n\tIA==\n", true, bytes("Man ")},  // wrapped the way property lists wrap
      {"+/+/", true, {0xfb, 0xff, 0xbf}},
      {"AAEC/w==", true, {0x00, 0x01, 0x02, 0xff}},
      {"T", false, {}},      // a lone final digit carries no byte
      {"TWFuT", false, {}},  // ... also after whole groups
      {"TW@u", false, {}},   // not a Base64 digit
      {"TWE=x", false, {}},  // data after padding
      {"TQ===", false, {}},  // too much padding
      {"TWFu=", false, {}},  // padding after a complete group
      {"TW-_", false, {}},   // the URL-safe alphabet is not Base64
  };
  for (const Base64Case& c : cases) {
    std::vector<std::uint8_t> out = {42};
    EXPECT_EQ(engine::decodeBase64(c.input, out), c.ok) << "input: " << c.input;
    EXPECT_EQ(out, c.expected) << "input: " << c.input;
  }
}

}  // namespace
