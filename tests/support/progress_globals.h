#pragma once

// Header only, for the tests that link the screens (the rest of the test world does not).

#include "screens/progress.h"

namespace testing_world {

// Every progress global as a new process starts with it: sound on, no hints, no scores, every
// level but the first locked, until a launch restores them from the store.
inline void resetProgressGlobals() {
  for (const progress::Entry& entry : progress::entries()) *entry.global = entry.initial;
}

}  // namespace testing_world
