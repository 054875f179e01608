/*
 * Turns a level number into a scene by clamping it to the valid range and calling the matching
 * level class's factory.
 */
#include "screens/level/levels.h"

#include "engine/log.h"
#include "screens/level/level_classes.h"

namespace screens {

std::unique_ptr<engine::Scene> levelScene(int n) {
  if (n < 1 || n > kLevelCount) {
    engine::log("level %d does not exist; opening the nearest level", n);
    n = n < 1 ? 1 : kLevelCount;
  }
  switch (n) {
    case 1:
      return Level_1::scene();
    case 2:
      return Level_2::scene();
    case 3:
      return Level_3::scene();
    case 4:
      return Level_4::scene();
    case 5:
      return Level_5::scene();
    case 6:
      return Level_6::scene();
    case 7:
      return Level_7::scene();
    case 8:
      return Level_8::scene();
    case 9:
      return Level_9::scene();
    // Only 10 reaches this branch: the clamp above has already turned 11 into 10 and 0 into 1.
    default:
      return Level_10::scene();
  }
}

}  // namespace screens
