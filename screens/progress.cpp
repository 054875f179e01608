#include "screens/progress.h"

#include <iterator>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "screens/level/level_catalogue.h"

int MUSIC = 1;
int HINTS = 0;
int LVL1_SCORE = 0, LVL2_SCORE = 0, LVL3_SCORE = 0, LVL4_SCORE = 0, LVL5_SCORE = 0;
int LVL6_SCORE = 0, LVL7_SCORE = 0, LVL8_SCORE = 0, LVL9_SCORE = 0, LVL10_SCORE = 0;
int LVL2_UNLOCK = 0, LVL3_UNLOCK = 0, LVL4_UNLOCK = 0, LVL5_UNLOCK = 0, LVL6_UNLOCK = 0;
int LVL7_UNLOCK = 0, LVL8_UNLOCK = 0, LVL9_UNLOCK = 0, LVL10_UNLOCK = 0;

namespace progress {
namespace {

constexpr const char* kScoreKeys[] = {
    "get_LVL1_SCORE", "get_LVL2_SCORE", "get_LVL3_SCORE", "get_LVL4_SCORE", "get_LVL5_SCORE",
    "get_LVL6_SCORE", "get_LVL7_SCORE", "get_LVL8_SCORE", "get_LVL9_SCORE", "get_LVL10_SCORE"};
constexpr const char* kUnlockKeys[] = {"get_LVL2_UNLOCK", "get_LVL3_UNLOCK", "get_LVL4_UNLOCK",
                                       "get_LVL5_UNLOCK", "get_LVL6_UNLOCK", "get_LVL7_UNLOCK",
                                       "get_LVL8_UNLOCK", "get_LVL9_UNLOCK", "get_LVL10_UNLOCK"};
int* const kScores[] = {&LVL1_SCORE, &LVL2_SCORE, &LVL3_SCORE, &LVL4_SCORE, &LVL5_SCORE,
                        &LVL6_SCORE, &LVL7_SCORE, &LVL8_SCORE, &LVL9_SCORE, &LVL10_SCORE};
int* const kUnlocks[] = {&LVL2_UNLOCK, &LVL3_UNLOCK, &LVL4_UNLOCK, &LVL5_UNLOCK, &LVL6_UNLOCK,
                         &LVL7_UNLOCK, &LVL8_UNLOCK, &LVL9_UNLOCK, &LVL10_UNLOCK};

static_assert(std::size(kScoreKeys) == screens::kLevelCount &&
              std::size(kScores) == screens::kLevelCount);
static_assert(std::size(kUnlockKeys) == screens::kLevelCount - 1 &&
              std::size(kUnlocks) == screens::kLevelCount - 1);

// Level 1 is always open, so unlock flags start at level 2.
bool hasScore(int level) {
  return level >= 1 && level <= screens::kLevelCount;
}
bool hasUnlock(int level) {
  return level >= 2 && level <= screens::kLevelCount;
}

}  // namespace

const char* scoreKey(int level) {
  return hasScore(level) ? kScoreKeys[level - 1] : nullptr;
}
const char* unlockKey(int level) {
  return hasUnlock(level) ? kUnlockKeys[level - 2] : nullptr;
}
int* scoreGlobal(int level) {
  return hasScore(level) ? kScores[level - 1] : nullptr;
}
int* unlockGlobal(int level) {
  return hasUnlock(level) ? kUnlocks[level - 2] : nullptr;
}

bool isLevelOpen(int level) {
  if (level == 1) return true;
  const int* flag = unlockGlobal(level);
  return flag != nullptr && *flag == 1;
}

void restore() {
  engine::KeyValueStore& store = engine::store();
  HINTS = store.getInteger(kHintsKey);
  for (int level = 1; level <= 10; ++level) *scoreGlobal(level) = store.getInteger(scoreKey(level));
  for (int level = 2; level <= 10; ++level) {
    *unlockGlobal(level) = store.getInteger(unlockKey(level));
  }
}

}  // namespace progress
