// Frame cost of the scene graph: touches, actions, timers and the render list.
#include <benchmark/benchmark.h>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Installs the engine over the recording backend for one benchmark run.
struct Engine {
  // Held as a member so that it outlives the destructor's body: engine::shutdown() runs while the
  // backend still exists.
  engine::HeadlessBackend backend;
  Engine() {
    engine::install(backend.platform(), {"", ""});
    engine::director().setWindowSize({1024, 768});
  }
  ~Engine() { engine::shutdown(); }
};

// The returned pointer does not own the scene, which passes to the director. A count of 0 gives an
// empty scene.
engine::Scene* sceneWithSprites(int count) {
  auto scene = engine::Scene::create();
  engine::Scene* raw = scene.get();
  for (int i = 0; i < count; ++i) {
    auto* sprite = scene->addChild(engine::Sprite::create("object.png"));
    // Ten columns 100 apart, rows 70 apart: sprite 57 lands at (700, 350), and sprite 99, at (900,
    // 630), is still inside the window.
    sprite->setPosition(static_cast<float>(i % 10) * 100.0f, static_cast<float>(i / 10) * 70.0f);
  }
  engine::director().runWithScene(std::move(scene));
  return raw;
}

void BM_Frame100Sprites(benchmark::State& state) {
  Engine e;
  sceneWithSprites(100);
  for (auto _ : state) engine::director().frame(kFrame);
  // The two flags turn the node count into time per node: a 50 µs frame over 100 nodes reads as
  // 500 ns.
  state.counters["ns_per_node"] = benchmark::Counter(
      100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame100Sprites);

// A long level: 10,000 floating labels that rose, faded or shrank to nothing, beside the
// same 100 visible sprites.
void BM_Frame100SpritesAnd10000Spent(benchmark::State& state) {
  Engine e;
  engine::Scene* scene = sceneWithSprites(100);
  for (int i = 0; i < 10000; ++i) {
    auto* label = scene->addChild(engine::Label::create("+10", "SnowForSanta", 30));
    label->setPosition(500, 400);
    if (i % 2 == 0) {
      label->runAction(engine::sequence(engine::moveTo(0.5, {500, 450}), engine::fadeOut(0.5)));
    } else {
      label->runAction(engine::scaleTo(0.3, 0.0f));
    }
  }
  // The longest sequence, a 0.5 s move and then a 0.5 s fade, needs about 60 frames; 70 leave a
  // margin.
  for (int i = 0; i < 70; ++i) engine::director().frame(kFrame);  // every action has finished
  // An error raised before the timed loop makes it run no iterations, so a scene with leftover
  // actions yields no figure.
  if (engine::director().actionManager().size() != 0) state.SkipWithError("actions left");
  for (auto _ : state) engine::director().frame(kFrame);
  // Divided by the 100 sprites, not by all 10,100 children, so the cost of the spent labels shows
  // as a rise over BM_Frame100Sprites.
  state.counters["ns_per_visible_node"] = benchmark::Counter(
      100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame100SpritesAnd10000Spent);

// 1,000 endless actions on 1,000 nodes, advanced once per iteration.
void BM_Frame1000Actions(benchmark::State& state) {
  Engine e;
  engine::Scene* scene = sceneWithSprites(0);
  for (int i = 0; i < 1000; ++i) {
    auto* node = scene->addChild(engine::Node::create());
    // A round lasts one second and ends at scale 1.0, ready to repeat however many frames are
    // timed.
    node->runAction(engine::repeatForever(
        engine::sequence(engine::scaleTo(0.5, 1.2f), engine::scaleTo(0.5, 1.0f))));
  }
  engine::director().frame(kFrame);
  for (auto _ : state) engine::director().frame(kFrame);
  state.counters["ns_per_action"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000Actions);

}  // namespace
