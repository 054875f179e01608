#pragma once

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/geometry.h"
#include "engine/headless/headless_backend.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace testing_world {

// The headless test world: installs the engine over the recording backend with the generated
// asset pack (or a given folder) and an in-memory store, and drives frames at 60 per second.
class TestWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit TestWorld(engine::Size window = {1024, 768}, std::string asset_root = "",
                     std::string store_path = "");
  ~TestWorld();

  engine::HeadlessBackend& backend() { return backend_; }
  engine::Director& director();

  void runScene(std::unique_ptr<engine::Scene> scene);
  engine::Scene* scene();
  engine::Layer* layer();

  // Advances whole frames.
  void frames(int n);
  // Advances by `seconds`, rounded to whole frames.
  void advance(double seconds);

  // A tap in view coordinates (origin top left): began in the next frame, ended one later.
  void tapView(engine::Point view);
  // A tap at a scene point (window pixels, origin bottom left).
  void tapScene(engine::Point scene);
  // A tap at a design point (1024 × 768, origin bottom left) mapped to the window.
  void tapDesign(engine::Point design);
  // A tap at the centre of the part of a node that is on the screen now, as a finger would.
  void tapNode(const engine::Node* node);
  void touch(engine::TouchPhase phase, engine::Point scene, int id = 0);

  // The asset folder the world uses.
  const std::string& assetRoot() const { return asset_root_; }

 private:
  engine::HeadlessBackend backend_;
  std::string asset_root_;
};

// The centre of a node in scene coordinates, as drawn now.
engine::Point worldCenter(const engine::Node* node);
// The centre of the part of the node's box inside the window (its centre when none is).
engine::Point onScreenCenter(const engine::Node* node);
// The first node named `name` below `root` (depth first, children in insertion order).
engine::Node* findNode(engine::Node* root, const std::string& name);

}  // namespace testing_world
