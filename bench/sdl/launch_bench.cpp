// Launch to first frame with the full asset pack: backend up, engine installed, the native
// entries run (title scene built, music started, progress read) and the first frame drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/sdl/game_driver.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto driver = std::make_unique<bench_sdl::GameDriver>(/*audio=*/true);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    driver.reset();  // tearing down is not part of the launch
  }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace
