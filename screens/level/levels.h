#pragma once

// Entry point into the hidden-object levels for the other screens.

#include <memory>

namespace engine {
class Scene;
}

namespace screens {

// A new scene holding a freshly set-up level n (1 ... 10); the scene stays empty when the
// set-up fails.
// Numbers outside 1 ... 10 are clamped to the nearest level.
std::unique_ptr<engine::Scene> levelScene(int n);

}  // namespace screens
