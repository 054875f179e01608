/*
 * Starts the game through the same native entries as the platform layer, then plays it by queueing
 * touches and stepping the global director. Game time passes only through the frames run here, so
 * waits are counted in frames, not on the wall clock. Sprite taps are turned into design points
 * and go through tapDesign, as the fixed button taps do.
 */
#include "bench/sdl/game_driver.h"

#include <cmath>
#include <cstdio>

#include "app/native_entry.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/design_space.h"
#include "screens/pack_manifest.h"

namespace bench_sdl {

namespace {

// Searches depth first, a node before its children, and returns the first match. A hidden sprite
// is passed over, but its children are still searched.
const engine::Sprite* findSprite(const engine::Node* node, const std::string& image) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
    if (sprite->isVisible() && sprite->texture() != nullptr && sprite->texture()->name == image)
      return sprite;
  }
  for (const auto& child : node->children()) {
    if (const engine::Sprite* found = findSprite(child.get(), image)) return found;
  }
  return nullptr;
}

// A node's centre in scene coordinates.
engine::Point worldCenter(const engine::Node* node) {
  const engine::Size size = node->contentSize();
  return node->nodeToWorld().apply({size.width / 2, size.height / 2});
}

}  // namespace

GameDriver::GameDriver(const Setup& setup) {
  engine::sdl::SdlBackend::returnLargeBlocksToTheSystem();  // as the player does
  engine::sdl::SdlBackend::Options options;
  options.asset_root = HO_ASSET_DIR;
  options.audio = setup.audio;
  options.effects = screens::packFileNames(screens::PackFileKind::Effect);
  options.target = setup.window ? engine::sdl::SdlBackend::Target::Window
                                : engine::sdl::SdlBackend::Target::Offscreen;
  options.renderer = setup.renderer;
  std::string error;
  backend_ = engine::sdl::SdlBackend::create(options, error);
  if (backend_ == nullptr) {
    std::fprintf(stderr, "bench: no backend to draw with: %s\n", error.c_str());
    std::abort();
  }
  // The engine must be installed before hoNativeInit, which asks for the director at once.
  engine::install(backend_->platform(), {HO_ASSET_DIR, ""});
  hoModuleLoad(nullptr);
  hoNativeInit(static_cast<int>(screens::kDesignSize.width),
               static_cast<int>(screens::kDesignSize.height));
  engine::director().frame(0);
}

GameDriver::~GameDriver() {
  // Runs before backend_ is destroyed, so the engine shuts down while its platform still exists.
  engine::shutdown();
}

void GameDriver::advance(double seconds) {
  // Rounds to whole frames: 0.5 s is 30 frames, and less than half a frame runs none.
  const long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames; ++i) engine::director().frame(kFrame);
}

void GameDriver::tapDesign(engine::Point design) {
  const engine::Size win = engine::director().winSize();
  const engine::Size design_size = screens::kDesignSize;
  // Touch y is measured from the opposite edge to design and scene y, hence the subtraction: in a
  // window of the design size, 768 high, design y 309 becomes 459.
  const engine::Point view{design.x * win.width / design_size.width,
                           win.height - design.y * win.height / design_size.height};
  // Press and release each get their own frame, so a tap also moves the game on by two frames.
  engine::director().queueTouch(engine::TouchPhase::Began, 0, view);
  engine::director().frame(kFrame);
  engine::director().queueTouch(engine::TouchPhase::Ended, 0, view);
  engine::director().frame(kFrame);
}

bool GameDriver::tapSprite(const std::string& image) {
  const engine::Scene* scene = engine::director().runningScene();
  const engine::Sprite* sprite = scene != nullptr ? findSprite(scene, image) : nullptr;
  if (sprite == nullptr) return false;
  const engine::Point p = worldCenter(sprite);
  const engine::Size win = engine::director().winSize();
  // Scales the scene point to design units without flipping y; tapDesign does the flip. The true
  // result means that the tap was sent, not that the game accepted it.
  tapDesign({p.x * screens::kDesignSize.width / win.width,
             p.y * screens::kDesignSize.height / win.height});
  return true;
}

void GameDriver::openLevelFromTitle(int level) {
  advance(2.2);                 // the play button drops in
  tapDesign({760.7f, 309.0f});  // play
  advance(1.2);                 // fade to level select
  // Two levels share a page, the odd one on the left: level 6 gives page 2, so two page turns,
  // then the tap at x = 750.
  const int page = (level - 1) / 2;
  for (int p = 0; p < page; ++p) {
    tapDesign({950, 70});  // next page
    advance(0.6);
  }
  tapDesign({level % 2 == 1 ? 280.0f : 750.0f, 320});
  advance(1.2);
}

bool GameDriver::findAllObjects(int level) {
  char name[64];
  for (int k = 1; k <= 10; ++k) {
    std::snprintf(name, sizeof name, "level_%d_big_obj_%d.png", level, k);
    // Stops at the first object with no visible sprite; the finds made before it stay made.
    if (!tapSprite(name)) return false;
    advance(0.1);
  }
  advance(1.0);  // the level-complete overlay opens 0.5 s after the last find
  return true;
}

}  // namespace bench_sdl
