// The checker's words for names: odd bytes escaped, and the near misses a missing file gets.
#include "hosts/packcheck/pack_words.h"

#include <gtest/gtest.h>

namespace {

TEST(PackWords, EscapedTextShowsControlAndStrayBytesAndKeepsUtf8) {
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
  for (const auto& c : cases) EXPECT_EQ(packcheck::escapedText(c.text), c.shown) << c.text;
}

TEST(PackWords, NearMissHintsNameTheClosestFileAndHowToFixIt) {
  const std::vector<std::string> present = {"bg3.PNG", "BG4.jpg", "lok.png", "fx/sprak.png",
                                            "notes.txt"};
  const struct {
    const char* wanted;
    const char* hint_part;  // empty: no hint
  } cases[] = {
      {"BG3.png", "the folder has 'bg3.PNG': names are case-sensitive, rename it to 'BG3.png'"},
      {"BG4.png", "the folder has 'BG4.jpg': rename it to 'BG4.png'"},
      {"lock.png", "the folder has 'lok.png', which the game does not use"},
      {"fx/spark.png", "the folder has 'fx/sprak.png'"},
      {"spark.png", ""},  // the similar name lies in another folder
      {"level_screen_bg.png", ""},
  };
  for (const auto& c : cases) {
    const std::string hint = packcheck::nearMissHint(c.wanted, present);
    if (c.hint_part[0] == '\0') {
      EXPECT_EQ(hint, "") << c.wanted;
    } else {
      EXPECT_NE(hint.find(c.hint_part), std::string::npos) << c.wanted << ": " << hint;
    }
  }
}

}  // namespace
