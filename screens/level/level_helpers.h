#pragma once

// Small helpers shared by the level's source files.

#include <cstdio>
#include <string>

#include "app/progress.h"
#include "engine/audio.h"
#include "engine/engine.h"

namespace screens {

// Plays a one-shot effect while sound is on; every effect of the level goes through here.
inline void playEffect(const char* file) {
  if (MUSIC == 1) engine::audio().playEffect(file);
}

// The dump name of an array element: "bar_objects[3]".
inline std::string indexedName(const char* field, int index) {
  char name[48];
  std::snprintf(name, sizeof name, "%s[%d]", field, index);
  return name;
}

}  // namespace screens
