// The flying marker: the spark of a find flies from the object to its bar icon, the hint
// marker from the bar icon to the object; both are the same particle effect on the same path.

#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/particle_system.h"
#include "screens/asset_names.h"
#include "screens/level/level_fields.h"
#include "screens/level/level_scene.h"

namespace {

constexpr double kSwellSeconds = 0.1;
constexpr double kFlightSeconds = 1.0;
constexpr double kShrinkSeconds = 0.1;

}  // namespace

float LevelScene::swell_scale() const {
  return (scaleX + scaleY) * kSwellFactor * 0.5f;
}

void LevelScene::launch_marker(engine::ParticleSystem*& field, engine::Point from,
                               engine::Point to) {
  engine::ParticleSystem* marker = screens::levelBuilder(*this).add(
      field, engine::ParticleSystem::create(screens::kMarkerParticles));
  marker->setPosition(from);
  // It starts at the emitter's own scale 1; the swell's bounce ease leaves its timing linear.
  std::vector<std::unique_ptr<engine::FiniteAction>> path;
  path.push_back(engine::easeBounce(engine::scaleTo(kSwellSeconds, swell_scale())));
  path.push_back(engine::moveTo(kFlightSeconds, to));
  path.push_back(engine::scaleTo(kShrinkSeconds, 0.0f));
  marker->runAction(engine::sequence(std::move(path)));
}
