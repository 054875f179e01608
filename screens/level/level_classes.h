#pragma once

// The ten level classes: each binds the shared level behaviour to its catalogue row. Only
// the levels with a following level have `next_level`.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene.h"
#include "screens/level/level_catalogue.h"
#include "screens/level/level_scene.h"
#include "screens/level/levels.h"
#include "screens/screen_setup.h"

template <class Derived, int N>
class LevelBinding : public LevelScene {
  static_assert(N >= 1 && N <= screens::kLevelCount);

 public:
  static constexpr int kNumber = N;

  LevelBinding() : LevelScene(screens::levelSpec(N)) {}

  // A set-up level, or null when the engine's layer set-up fails.
  static std::unique_ptr<Derived> create() { return screens::createLayer<Derived>(); }
  // A new scene holding a fresh level; the scene stays empty when the set-up fails.
  static std::unique_ptr<engine::Scene> scene() {
    const std::string name = "Level_" + std::to_string(N);
    return screens::sceneWith<Derived>(name.c_str());
  }

  std::string className() const override { return "Level_" + std::to_string(N); }

  // Leaves for a fresh scene of the following level.
  void next_level() requires(N < screens::kLevelCount) {
    leave_for([] { return screens::levelScene(N + 1); });
  }

 protected:
  std::function<void()> nextLevelAction() override {
    if constexpr (N < screens::kLevelCount) {
      return [this] { next_level(); };
    } else {
      return {};
    }
  }
};

class Level_1 : public LevelBinding<Level_1, 1> {};
class Level_2 : public LevelBinding<Level_2, 2> {};
class Level_3 : public LevelBinding<Level_3, 3> {};
class Level_4 : public LevelBinding<Level_4, 4> {};
class Level_5 : public LevelBinding<Level_5, 5> {};
class Level_6 : public LevelBinding<Level_6, 6> {};
class Level_7 : public LevelBinding<Level_7, 7> {};
class Level_8 : public LevelBinding<Level_8, 8> {};
class Level_9 : public LevelBinding<Level_9, 9> {};
class Level_10 : public LevelBinding<Level_10, 10> {};
