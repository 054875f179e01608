#pragma once

// Header only, for the tests that link the screens (the rest of the test world does not).

#include "screens/level/level_catalogue.h"
#include "screens/progress.h"

namespace testing_world {

// Every progress global as a new process starts with it: sound on, no hints, no scores, every
// level but the first locked, until a launch restores them from the store.
inline void resetProgressGlobals() {
  MUSIC = 1;
  HINTS = 0;
  for (int n = 1; n <= screens::kLevelCount; ++n) *progress::scoreGlobal(n) = 0;
  for (int n = 2; n <= screens::kLevelCount; ++n) *progress::unlockGlobal(n) = 0;
}

}  // namespace testing_world
