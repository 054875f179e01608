#pragma once

// The progress globals: plain integers with process lifetime, read and assigned directly.
// MUSIC is the sound switch (1 = on); the others are restored from the store at launch.
extern int MUSIC;
extern int HINTS;
extern int LVL1_SCORE, LVL2_SCORE, LVL3_SCORE, LVL4_SCORE, LVL5_SCORE;
extern int LVL6_SCORE, LVL7_SCORE, LVL8_SCORE, LVL9_SCORE, LVL10_SCORE;
extern int LVL2_UNLOCK, LVL3_UNLOCK, LVL4_UNLOCK, LVL5_UNLOCK, LVL6_UNLOCK;
extern int LVL7_UNLOCK, LVL8_UNLOCK, LVL9_UNLOCK, LVL10_UNLOCK;

#include <span>

namespace progress {

// One progress global: its name in dumps, its store key (null for MUSIC, which is not kept in
// the store), the global itself and its value as a new process starts.
struct Entry {
  const char* name;
  const char* key;
  int* global;
  int initial;
};

// Every progress global, in the one order every reader and writer walks: MUSIC, HINTS, the
// level scores by level, the unlock flags by level.
std::span<const Entry> entries();

// The persisted keys, defined once.
inline constexpr const char* kHintsKey = "get_Hints";
inline constexpr const char* kScoreKey = "get_score";
// "get_LVL1_SCORE" … "get_LVL10_SCORE", by level number 1 … 10.
const char* scoreKey(int level);
// "get_LVL2_UNLOCK" … "get_LVL10_UNLOCK", by level number 2 … 10; null for other numbers.
const char* unlockKey(int level);

// The global of a level's best score (1 … 10) and of a level's unlock flag (2 … 10); null
// for other numbers. Level 1 is always open and has no unlock global.
int* scoreGlobal(int level);
int* unlockGlobal(int level);

// Level n is open when n is 1 or its unlock flag equals 1.
bool isLevelOpen(int level);

// Restores the globals that have a store key from the store, in the entries' order: hints,
// the ten scores, the nine unlock flags. An absent key reads 0.
void restore();

}  // namespace progress
