/*
 * Turns a key press into a two-phase tap on whichever pause or resume button is current. `handle`
 * looks the button up in the running scene and queues the tap's start, and `afterFrame` must run
 * after each frame to queue its end. Until then the stored point blocks further keys.
 */
#include "hosts/desktop/pause_keys.h"

#include <utility>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "hosts/common/scene_nodes.h"

namespace desktop {

namespace {

// A node scaled to zero on either axis draws nothing, so it counts as hidden even while its
// visible flag is set.
bool shown(const engine::Node* node) {
  return node != nullptr && node->isVisible() && node->scaleX() != 0 && node->scaleY() != 0;
}

}  // namespace

std::optional<engine::Point> pauseButtonPoint(const engine::Scene* scene, engine::Size view) {
  if (scene == nullptr) return std::nullopt;
  const engine::Node* pause = hosts::latestNamed(scene, "pause_btn");
  if (pause == nullptr) return std::nullopt;
  if (hosts::latestNamed(scene, "lc_shade") != nullptr ||
      hosts::latestNamed(scene, "go_shade") != nullptr)
    return std::nullopt;
  // A resume shrinks its overlay's button to nothing; only the latest overlay can be open.
  const engine::Node* resume = hosts::latestNamed(scene, "pause_play_item");
  return hosts::viewCentre(shown(resume) ? *resume : *pause, view);
}

PauseKeys::PauseKeys(Queue queue) : queue_(std::move(queue)) {}

// Shift and the lock keys do not block a press.
bool PauseKeys::pressesPause(const SDL_KeyboardEvent& key, bool fullscreen) {
  // Shortcuts with Ctrl, Alt or the system key belong to the window (Alt+Enter) or the desktop.
  if ((key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
  switch (key.keysym.sym) {
    case SDLK_p:
    case SDLK_SPACE:
      return true;
    case SDLK_ESCAPE:
      return !fullscreen;
    default:
      return false;
  }
}

void PauseKeys::handle(const SDL_Event& event, bool fullscreen) {
  // Auto-repeat is ignored, so a held key taps once; a second key during a tap is dropped, which
  // keeps each start paired with one end.
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || down_.has_value()) return;
  if (!pressesPause(event.key, fullscreen)) return;
  const std::optional<engine::Point> at =
      pauseButtonPoint(engine::director().runningScene(), engine::director().winSize());
  if (!at) return;
  // Kept so that the end lands where the start did, even if the frame between them changed which
  // button is current.
  down_ = *at;
  queue(engine::TouchPhase::Began, *at);
}

void PauseKeys::afterFrame() {
  if (!down_.has_value()) return;
  queue(engine::TouchPhase::Ended, *down_);
  down_.reset();
}

void PauseKeys::queue(engine::TouchPhase phase, engine::Point view) {
  if (queue_) {
    queue_(phase, kKeyTouch, view);
  } else {
    engine::director().queueTouch(phase, kKeyTouch, view);
  }
}

}  // namespace desktop
