#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "engine/geometry.h"
#include "engine/touch.h"

namespace engine {
class Scene;
}

namespace desktop {

// Where a press of the level's pause button lands now, in view pixels: the centre of the
// pause button while the level plays, of the pause overlay's resume button while that overlay
// is open. None outside a level and once a level-end overlay has opened (the level is over,
// its pause button takes no taps and the overlay's own buttons are not the keys' to press).
std::optional<engine::Point> pauseButtonPoint(const engine::Scene* scene, engine::Size view);

// The keyboard's way to the pause button: P and Space, and Escape when the window is not full
// screen (there it leaves full screen), tap the pause button's centre exactly as a finger
// would, so the level's own rules decide what the tap does. The tap's began phase is queued at
// once and its end after the frame that delivered it, so the end comes in the next frame (and
// the queued end makes that frame due at once); it has a touch number of its own, apart from
// the mouse's.
class PauseKeys {
 public:
  // Where the touches go: the director's queue unless a test gives its own.
  using Queue = std::function<void(engine::TouchPhase phase, int touch, engine::Point view)>;

  explicit PauseKeys(Queue queue = {});

  // A key event; `fullscreen` is the window's state as the key was pressed.
  void handle(const SDL_Event& event, bool fullscreen);
  // After each frame: ends the tap that frame began.
  void afterFrame();
  // A tap has begun and its end is still to be queued.
  bool tapping() const { return down_.has_value(); }

  static constexpr int kKeyTouch = 1;

 private:
  static bool pressesPause(const SDL_KeyboardEvent& key, bool fullscreen);
  void queue(engine::TouchPhase phase, engine::Point view);

  Queue queue_;
  // The tap under way: began, its end still to be queued.
  std::optional<engine::Point> down_;
};

}  // namespace desktop
