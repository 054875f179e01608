/*
 * Drives the engine in tests: installs it over a backend, steps frames by hand and sends touches.
 * Taps given in design units, scene points or nodes are converted step by step until `tapView`
 * queues them in view coordinates. The engine and its director are global, so the free functions
 * here reach the same state as the class, and `onScreenCenter` needs a live `TestWorld`.
 */
#include "tests/support/test_world.h"

#include <algorithm>

#include <cmath>

#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace testing_world {

TestWorld::TestWorld(engine::Size window, std::string asset_root, std::string store_path)
    : asset_root_(asset_root.empty() ? std::string(HO_ASSET_DIR) : std::move(asset_root)) {
  // The engine must be installed before the director is given its window size.
  engine::install(backend_.platform(), {asset_root_, std::move(store_path)});
  engine::director().setWindowSize(window);
}

TestWorld::~TestWorld() {
  engine::shutdown();
}

engine::Director& TestWorld::director() {
  return engine::director();
}

void TestWorld::runScene(std::unique_ptr<engine::Scene> scene) {
  engine::director().runWithScene(std::move(scene));
}

engine::Scene* TestWorld::scene() {
  return engine::director().runningScene();
}

engine::Layer* TestWorld::layer() {
  engine::Scene* s = scene();
  return s != nullptr ? s->layer() : nullptr;
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine::director().frame(kFrame);
}

void TestWorld::advance(double seconds) {
  // Time is rounded to whole frames at 60 a second: 0.5 s runs 30 frames, 0.01 s runs one and
  // 0.005 s none.
  frames(static_cast<int>(std::lround(seconds * 60.0)));
}

void TestWorld::tapView(engine::Point view) {
  engine::director().queueTouch(engine::TouchPhase::Began, 0, view);
  // The press gets a frame of its own, so press and release are handled in separate frames.
  frames(1);
  engine::director().queueTouch(engine::TouchPhase::Ended, 0, view);
  frames(1);
}

void TestWorld::tapScene(engine::Point p) {
  // View y runs down and scene y runs up: in a window 768 high, scene y 100 is view y 668.
  tapView({p.x, engine::director().winSize().height - p.y});
}

void TestWorld::tapDesign(engine::Point design) {
  const engine::Size w = engine::director().winSize();
  // Design points refer to a 1024 x 768 screen, and each axis is scaled on its own. In a 2048 x
  // 1536 window (512, 384) becomes (1024, 768).
  tapScene({design.x * w.width / 1024.0f, design.y * w.height / 768.0f});
}

void TestWorld::tapNode(const engine::Node* node) {
  tapScene(onScreenCenter(node));
}

void TestWorld::touch(engine::TouchPhase phase, engine::Point p, int id) {
  // Only queues the touch, in scene coordinates; unlike the taps it runs no frame, so the caller
  // does that.
  engine::director().queueTouch(phase, id, {p.x, engine::director().winSize().height - p.y});
}

engine::Point worldCenter(const engine::Node* node) {
  const engine::Size c = node->contentSize();
  return node->nodeToWorld().apply({c.width * 0.5f, c.height * 0.5f});
}

engine::Point onScreenCenter(const engine::Node* node) {
  const engine::Rect box = node->worldBoundingBox();
  const engine::Size window = engine::director().winSize();
  const float left = std::max(box.minX(), 0.0f), right = std::min(box.maxX(), window.width);
  const float bottom = std::max(box.minY(), 0.0f), top = std::min(box.maxY(), window.height);
  // A node wholly outside the window, or with an empty box, has no visible part, so its plain
  // centre is used. Otherwise the box is clipped first: x from -100 to 300 gives 150, not 100.
  if (!(left < right && bottom < top)) return worldCenter(node);
  return {(left + right) * 0.5f, (bottom + top) * 0.5f};
}

// Searches depth first, a node before its children, so with duplicate names the first in that
// order wins. The tree keeps ownership of the result.
engine::Node* findNode(engine::Node* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  if (root->name() == name) return root;
  for (const auto& child : root->children()) {
    if (engine::Node* found = findNode(child.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace testing_world
