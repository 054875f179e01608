#pragma once

#include "engine/geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended };

struct Touch {
  int id = 0;
  Point location;  // scene coordinates: window pixels, origin bottom left
  Point view;      // as the host reported it: origin top left
};

}  // namespace engine
