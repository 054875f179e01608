#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "screens/design_space.h"

namespace screens {

// Every screen's `create`: a new layer after its set-up, or null when the set-up fails.
template <class Layer>
std::unique_ptr<Layer> createLayer() {
  auto layer = std::make_unique<Layer>();
  if (!layer->init()) return nullptr;
  return layer;
}

// Every screen's `scene`: a new scene holding a fresh layer. When the set-up fails the scene
// stays empty and one line names the screen.
template <class Layer>
std::unique_ptr<engine::Scene> sceneWith(const char* screen_name) {
  auto scene = engine::Scene::create();
  if (auto layer = Layer::create()) {
    scene->addChild(std::move(layer));
  } else {
    engine::log("%s: set-up failed", screen_name);
  }
  return scene;
}

// The start of every screen's set-up: reads the window size into `win_size`, writes the four
// set-up log lines and returns the design space for that window.
DesignSpace readWindow(engine::Size& win_size);

}  // namespace screens
