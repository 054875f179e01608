/*
 * Copies the director's window size into the caller's variable first, then logs and scales from
 * that copy, so logged and returned values agree.
 */
#include "screens/screen_setup.h"

#include "engine/director.h"
#include "engine/engine.h"

namespace screens {

DesignSpace readWindow(engine::Size& win_size) {
  win_size = engine::director().winSize();
  engine::log("Width=%f", win_size.width);
  engine::log("Height=%f", win_size.height);
  const DesignSpace space = DesignSpace::fromWindow(win_size);
  engine::log("scaleFactorx==%f", space.scaleX);
  engine::log("scaleFactory==%f", space.scaleY);
  return space;
}

}  // namespace screens
