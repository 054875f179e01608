// Hints: a particle marker flies from the target's bar icon to where the target is hidden.

#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/effects.h"
#include "screens/level/level_scene.h"
#include "screens/screen_setup.h"

namespace {

constexpr float kSwellFactor = 1.3f;
constexpr double kSwellSeconds = 0.1;
constexpr double kFlightSeconds = 1.0;
constexpr double kShrinkSeconds = 0.1;

}  // namespace

void LevelScene::get_hint() {
  show_hint();
}

void LevelScene::show_hint() {
  // The sound comes with every hint, also when no object is left to show.
  screens::playEffect("Hint.mp3");
  int k = 0;
  while (k < kObjects && found[k] != 0) ++k;
  if (k == kObjects) return;

  hint_marker = addChild(engine::ParticleSystem::create("hint_position.plist"));
  hint_marker->setName("hint_marker");
  hint_marker->setPosition(bar_objects[k]->position());
  std::vector<std::unique_ptr<engine::FiniteAction>> path;
  path.push_back(
      engine::easeBounce(engine::scaleTo(kSwellSeconds, (scaleX + scaleY) * kSwellFactor * 0.5f)));
  path.push_back(engine::moveTo(kFlightSeconds, hidden_objects[k]->position()));
  path.push_back(engine::scaleTo(kShrinkSeconds, 0.0f));
  hint_marker->runAction(engine::sequence(std::move(path)));
}
