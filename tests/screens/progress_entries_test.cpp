// The progress entries: one row for every global, named and keyed as dumps and the store
// expect, in the order every reader walks, with scores and unlock flags for every level of the
// catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screens/level/level_catalogue.h"
#include "screens/progress.h"

namespace {

TEST(ProgressEntries, OneRowPerGlobalInTheOrderTheDumpShows) {
  std::vector<std::string> expected = {"MUSIC", "HINTS"};
  for (int n = 1; n <= screens::kLevelCount; ++n)
    expected.push_back("LVL" + std::to_string(n) + "_SCORE");
  for (int n = 2; n <= screens::kLevelCount; ++n)
    expected.push_back("LVL" + std::to_string(n) + "_UNLOCK");
  std::vector<std::string> names;
  std::set<const int*> globals;
  for (const progress::Entry& entry : progress::entries()) {
    names.push_back(entry.name);
    globals.insert(entry.global);
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(globals.size(), names.size());  // no global is listed twice
}

TEST(ProgressEntries, KeysAndGlobalsByLevelAreTheRowsOfThatLevel) {
  for (const progress::Entry& entry : progress::entries()) {
    const std::string name = entry.name;
    SCOPED_TRACE(name);
    if (name == "MUSIC") {
      EXPECT_EQ(entry.key, nullptr);  // the sound switch is not kept in the store
      EXPECT_EQ(entry.global, &MUSIC);
      EXPECT_EQ(entry.initial, 1);
      continue;
    }
    EXPECT_EQ(entry.initial, 0);
    if (name == "HINTS") {
      EXPECT_STREQ(entry.key, progress::kHintsKey);
      EXPECT_EQ(entry.global, &HINTS);
      continue;
    }
    EXPECT_EQ(std::string(entry.key), "get_" + name);
    const int level = std::stoi(name.substr(3));
    if (name.ends_with("_SCORE")) {
      EXPECT_STREQ(progress::scoreKey(level), entry.key);
      EXPECT_EQ(progress::scoreGlobal(level), entry.global);
    } else {
      EXPECT_STREQ(progress::unlockKey(level), entry.key);
      EXPECT_EQ(progress::unlockGlobal(level), entry.global);
    }
  }
  for (int outside : {0, screens::kLevelCount + 1}) {
    EXPECT_EQ(progress::scoreKey(outside), nullptr) << outside;
    EXPECT_EQ(progress::scoreGlobal(outside), nullptr) << outside;
    EXPECT_EQ(progress::unlockGlobal(outside), nullptr) << outside;
  }
  EXPECT_EQ(progress::unlockKey(1), nullptr);  // level 1 is always open
  EXPECT_EQ(progress::unlockGlobal(1), nullptr);
}

}  // namespace
