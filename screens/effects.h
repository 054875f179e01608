#pragma once

#include "engine/audio.h"
#include "engine/engine.h"
#include "screens/progress.h"

namespace screens {

// Plays a one-shot effect while sound is on; every effect of the game goes through here.
inline void playEffect(const char* file) {
  if (MUSIC == 1) engine::audio().playEffect(file);
}

}  // namespace screens
