#pragma once

#include <SDL.h>

#include "hosts/common/pointer_touches.h"

namespace desktop {

class PlayerWindow;

// The left mouse button is touch 0, mapped to the frame through the window's transform as
// drawn now: a press on a bar is no touch.
class MouseTouches {
 public:
  explicit MouseTouches(const PlayerWindow& window, hosts::PointerTouches::Queue queue = {});
  void handle(const SDL_Event& event);

 private:
  static constexpr int kMouseTouch = 0;

  const PlayerWindow& window_;
  hosts::PointerTouches touches_;
};

}  // namespace desktop
