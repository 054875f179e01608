/*
 * Finds a scene's layer by testing the children's dynamic types in order and stopping at the first
 * match.
 */
#include "engine/scene.h"

#include "engine/layer.h"

namespace engine {

Layer* Scene::layer() const {
  for (const auto& child : children()) {
    if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
  }
  return nullptr;
}

}  // namespace engine
