// Peak memory of a scripted playthrough of all ten levels, drawn offscreen at 60 frames a
// second: title, level select, each level's ten finds, its level-complete overlay and the
// way back. Its own program, so the peak is the playthrough's alone: the most the heap held
// at once (every allocation of the process, the libraries' too) and the resident set.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "bench/sdl/game_driver.h"
#include "bench/sdl/heap_counter.h"

namespace {

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AllTenLevelsPeakMemory(benchmark::State& state) {
  int completed = 0;
  bench_sdl::resetHeapPeak();
  for (auto _ : state) {
    bench_sdl::GameDriver driver(/*audio=*/true);
    for (int level = 1; level <= 10; ++level) {
      driver.openLevelFromTitle(level);
      if (driver.findAllObjects(level)) ++completed;
      driver.tapDesign({312, 320});  // the overlay's level-select button
      driver.advance(1.2);
      driver.tapDesign({512, 70});  // home to the title
      driver.advance(1.2);
    }
  }
  state.counters["levels_completed"] = completed;
  state.counters["peak_heap_MiB"] =
      static_cast<double>(bench_sdl::heapPeakBytes()) / (1024.0 * 1024.0);
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_AllTenLevelsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
