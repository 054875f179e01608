// Launch to first frame with the full asset pack: backend up, engine installed, the native
// entries run (title scene built, music started, progress read) and the first frame drawn.
#include <benchmark/benchmark.h>

#include "bench/sdl/game_driver.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    bench_sdl::GameDriver driver(/*audio=*/true);
    state.PauseTiming();  // tearing down is not part of the launch
  }
  state.ResumeTiming();
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
