// Names from outside as the hosts write them to a terminal: odd bytes escaped, UTF-8 kept.
#include "hosts/common/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, EscapesControlAndStrayBytesAndKeepsUtf8) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"BG1.png", "BG1.png"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},
      {"tab\there\n", "tab\\x09here\\x0A"},
      {"del\x7f", "del\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9.png", "caf\xc3\xa9.png"},  // é stays
      {"bad\xff\xc3", "bad\\xFF\\xC3"},        // a stray byte, a sequence cut short
      {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},     // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::escapedText(c.text), c.shown) << c.text;
}

}  // namespace
