// CPU time per second of an idle level, in a window, at 60 frames a second paced on the wall
// clock as the desktop player paces them: nothing moves but the clock, once a second. Each
// renderer (SDL's software renderer presenting through the window, SDL's OpenGL renderer)
// with unchanged frames skipped, against drawing every frame as the player used to. The CPU
// time is the whole process's, the OpenGL implementation's own threads included. Run it
// under a display (xvfb-run with SDL_VIDEODRIVER=x11, for example); on SDL's offscreen driver
// the window shows nothing and its figures are not a window's.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/sdl/game_driver.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "hosts/desktop/frame_pacer.h"

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int threads() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  int n = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Threads:", 8) == 0) n = std::atoi(line + 8);
  }
  std::fclose(status);
  return n;
}

// Arguments: renderer (0 software, 1 OpenGL), every frame drawn (0 or 1).
void BM_IdleLevelSecond(benchmark::State& state) {
  bench_sdl::GameDriver::Setup setup;
  setup.window = true;
  setup.renderer = state.range(0) == 0 ? engine::sdl::RendererChoice::Software
                                       : engine::sdl::RendererChoice::OpenGL;
  bench_sdl::GameDriver driver(setup);
  driver.openLevelFromTitle(1);
  driver.advance(1.0);  // the find bar's first icon settles
  engine::director().setRedrawEveryFrame(state.range(1) != 0);
  desktop::FramePacer pacer;
  const std::uint64_t drawn_before = engine::director().framesDrawn();
  const double cpu_before = processCpuSeconds();
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
      }
      engine::director().frame(pacer.beginFrame());
      pacer.endFrame();
    }
  }
  const double seconds = static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpu_before) / seconds;
  state.counters["drawn_per_s"] =
      static_cast<double>(engine::director().framesDrawn() - drawn_before) / seconds;
  state.counters["threads"] = threads();
  state.SetLabel(driver.backend().rendererLine());
}
BENCHMARK(BM_IdleLevelSecond)
    ->ArgNames({"opengl", "every_frame"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
