#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "screens/progress.h"
#include "screens/title/hello_world.h"
#include "tests/support/test_world.h"

// A title screen running in the headless world at a given window size.
class TitleWorld {
 public:
  explicit TitleWorld(engine::Size window = {1024, 768}, int music = 1) : world_(window) {
    MUSIC = music;
    world_.runScene(HelloWorld::scene());
    title_ = dynamic_cast<HelloWorld*>(world_.layer());
  }
  ~TitleWorld() { MUSIC = 1; }

  testing_world::TestWorld& world() { return world_; }
  HelloWorld* title() { return title_; }
  const std::vector<engine::Event>& events() { return world_.backend().events(); }

  // The window point of a design point, as the screen computes it.
  engine::Point design(float x, float y) const { return {x * title_->scaleX, y * title_->scaleY}; }

 private:
  testing_world::TestWorld world_;
  HelloWorld* title_ = nullptr;
};
