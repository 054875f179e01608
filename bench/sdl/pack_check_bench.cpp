// The two looks at an asset folder, on the generated pack: the desktop player's at start-up
// (presence, sizes and headers; it runs before the window opens, so it must cost a few
// milliseconds) and check-pack's full one (every file decoded as the game decodes it).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "hosts/packcheck/pack_check.h"
#include "hosts/packcheck/pack_glance.h"

namespace {

class QuietLog : public engine::LogSink {
 public:
  void write(const std::string& /*line*/) override {}
};

// The engine installed as the commands install it, over a log that keeps nothing.
class Installed {
 public:
  Installed() {
    platform_.log = &log_;
    engine::install(platform_, {HO_ASSET_DIR, ""});
  }
  ~Installed() { engine::shutdown(); }

 private:
  QuietLog log_;
  engine::Platform platform_;
};

void BM_PlayerLookAtStart(benchmark::State& state) {
  Installed engine;
  for (auto _ : state) {
    const packcheck::Report report = packcheck::glancePack(HO_ASSET_DIR);
    if (!report.usable()) state.SkipWithError("the generated pack has problems");
    benchmark::DoNotOptimize(report.rows.data());
  }
}
BENCHMARK(BM_PlayerLookAtStart)->Unit(benchmark::kMillisecond);

void BM_CheckPack(benchmark::State& state) {
  Installed engine;
  packcheck::Decoders decoders;
  for (auto _ : state) {
    const packcheck::Report report = packcheck::checkPack(HO_ASSET_DIR);
    if (!report.usable()) state.SkipWithError("the generated pack has problems");
    benchmark::DoNotOptimize(report.rows.data());
  }
}
BENCHMARK(BM_CheckPack)->Unit(benchmark::kMillisecond);

}  // namespace
