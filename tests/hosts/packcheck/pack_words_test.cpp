// The checker's words for names: the near misses a missing file gets.
#include "hosts/packcheck/pack_words.h"

#include <gtest/gtest.h>

namespace {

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
