/*
 * Holds the player's progress in plain globals and ties them to their store keys through one
 * table. The lookups by level turn a level number into a position in that table, so the order of
 * its rows matters. restore copies stored values into the globals; before it runs they hold their
 * starting values unless something has assigned them.
 */
#include "screens/progress.h"

#include <iterator>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "screens/level/level_catalogue.h"

// These starting values are repeated in the last column of kEntries, so a change here needs the
// same change there.
int MUSIC = 1;
int HINTS = 0;
int LVL1_SCORE = 0, LVL2_SCORE = 0, LVL3_SCORE = 0, LVL4_SCORE = 0, LVL5_SCORE = 0;
int LVL6_SCORE = 0, LVL7_SCORE = 0, LVL8_SCORE = 0, LVL9_SCORE = 0, LVL10_SCORE = 0;
int LVL2_UNLOCK = 0, LVL3_UNLOCK = 0, LVL4_UNLOCK = 0, LVL5_UNLOCK = 0, LVL6_UNLOCK = 0;
int LVL7_UNLOCK = 0, LVL8_UNLOCK = 0, LVL9_UNLOCK = 0, LVL10_UNLOCK = 0;

namespace progress {
namespace {

// clang-format off
constexpr Entry kEntries[] = {
    {"MUSIC", nullptr, &MUSIC, 1},
    {"HINTS", kHintsKey, &HINTS, 0},
    {"LVL1_SCORE", "get_LVL1_SCORE", &LVL1_SCORE, 0},
    {"LVL2_SCORE", "get_LVL2_SCORE", &LVL2_SCORE, 0},
    {"LVL3_SCORE", "get_LVL3_SCORE", &LVL3_SCORE, 0},
    {"LVL4_SCORE", "get_LVL4_SCORE", &LVL4_SCORE, 0},
    {"LVL5_SCORE", "get_LVL5_SCORE", &LVL5_SCORE, 0},
    {"LVL6_SCORE", "get_LVL6_SCORE", &LVL6_SCORE, 0},
    {"LVL7_SCORE", "get_LVL7_SCORE", &LVL7_SCORE, 0},
    {"LVL8_SCORE", "get_LVL8_SCORE", &LVL8_SCORE, 0},
    {"LVL9_SCORE", "get_LVL9_SCORE", &LVL9_SCORE, 0},
    {"LVL10_SCORE", "get_LVL10_SCORE", &LVL10_SCORE, 0},
    {"LVL2_UNLOCK", "get_LVL2_UNLOCK", &LVL2_UNLOCK, 0},
    {"LVL3_UNLOCK", "get_LVL3_UNLOCK", &LVL3_UNLOCK, 0},
    {"LVL4_UNLOCK", "get_LVL4_UNLOCK", &LVL4_UNLOCK, 0},
    {"LVL5_UNLOCK", "get_LVL5_UNLOCK", &LVL5_UNLOCK, 0},
    {"LVL6_UNLOCK", "get_LVL6_UNLOCK", &LVL6_UNLOCK, 0},
    {"LVL7_UNLOCK", "get_LVL7_UNLOCK", &LVL7_UNLOCK, 0},
    {"LVL8_UNLOCK", "get_LVL8_UNLOCK", &LVL8_UNLOCK, 0},
    {"LVL9_UNLOCK", "get_LVL9_UNLOCK", &LVL9_UNLOCK, 0},
    {"LVL10_UNLOCK", "get_LVL10_UNLOCK", &LVL10_UNLOCK, 0},
};
// clang-format on

// The scores follow MUSIC and HINTS, one a level; the unlock flags follow, from level 2 (level
// 1 is always open).
constexpr int kFirstScore = 2;
// Ten scores from index 2 put the first unlock flag at 12; nine flags bring the table to 21 rows.
constexpr int kFirstUnlock = kFirstScore + screens::kLevelCount;
static_assert(std::size(kEntries) == kFirstUnlock + screens::kLevelCount - 1,
              "one score a level and one unlock flag for every level but the first");

bool hasScore(int level) {
  return level >= 1 && level <= screens::kLevelCount;
}
bool hasUnlock(int level) {
  return level >= 2 && level <= screens::kLevelCount;
}

}  // namespace

std::span<const Entry> entries() {
  return kEntries;
}

const char* scoreKey(int level) {
  // Level 3 maps to 2 + 3 - 1 = 4, the LVL3_SCORE row.
  return hasScore(level) ? kEntries[kFirstScore + level - 1].key : nullptr;
}
const char* unlockKey(int level) {
  // The flags start at level 2, hence the 2 subtracted: level 2 maps to 12 and level 10 to 20, the
  // last row.
  return hasUnlock(level) ? kEntries[kFirstUnlock + level - 2].key : nullptr;
}
int* scoreGlobal(int level) {
  return hasScore(level) ? kEntries[kFirstScore + level - 1].global : nullptr;
}
int* unlockGlobal(int level) {
  return hasUnlock(level) ? kEntries[kFirstUnlock + level - 2].global : nullptr;
}

bool isLevelOpen(int level) {
  if (level == 1) return true;
  const int* flag = unlockGlobal(level);
  // Numbers without a flag count as closed, as does a flag value other than 1.
  return flag != nullptr && *flag == 1;
}

void restore() {
  engine::KeyValueStore& store = engine::store();
  for (const Entry& entry : kEntries) {
    // MUSIC has no key, so it is skipped and keeps its current value.
    if (entry.key != nullptr) *entry.global = store.getInteger(entry.key);
  }
}

}  // namespace progress
