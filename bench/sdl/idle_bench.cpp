// CPU time per second of an idle level, in a window, paced on the wall clock as the desktop
// player paces its frames: nothing moves but the clock, once a second. Each renderer (SDL's
// software renderer presenting through the window, SDL's OpenGL renderer), waking 60 times a
// second with unchanged frames skipped or drawing every frame as the player used to, against
// sleeping until the director's next due time as the player does now; the title and level
// select, whose particles move every frame, in a window and offscreen. The CPU time is the
// whole process's, the OpenGL implementation's own threads included. Run it under a display
// (xvfb-run with SDL_VIDEODRIVER=x11, for example); on SDL's offscreen driver the window
// shows nothing and its figures are not a window's.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

// Seconds of the wall clock a row measures: one in a smoke run (HO_BENCH_SMOKE set, as
// `scripts/bench --smoke` sets it), whose figures only show that the code still runs.
int secondsPerRow(int measured) {
  const char* smoke = std::getenv("HO_BENCH_SMOKE");
  return smoke != nullptr && smoke[0] != '\0' ? 1 : measured;
}

double secondsSince(Uint64 then) {
  return static_cast<double>(SDL_GetPerformanceCounter() - then) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Arguments: renderer (0 software, 1 OpenGL), every frame drawn (0 or 1), asleep until due
// (0: 60 wakes a second; 1: the player's way).
void BM_IdleLevelSecond(benchmark::State& state) {
  bench_sdl::GameDriver::Setup setup;
  setup.window = true;
  setup.renderer = state.range(0) == 0 ? engine::sdl::RendererChoice::Software
                                       : engine::sdl::RendererChoice::OpenGL;
  const bool sleep = state.range(2) != 0;
  bench_sdl::GameDriver driver(setup);
  driver.openLevelFromTitle(1);
  driver.advance(1.0);  // the find bar's first icon settles
  engine::Director& director = engine::director();
  director.setRedrawEveryFrame(state.range(1) != 0);
  desktop::FramePacer pacer;
  const std::uint64_t drawn_before = director.framesDrawn();
  const std::uint64_t frames_before = director.frames();
  const double cpu_before = processCpuSeconds();
  for (auto _ : state) {
    // One second of the wall clock.
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event event;
    bool woken = false;
    for (double passed = 0; passed < 1.0; passed = secondsSince(start)) {
      while (woken || SDL_PollEvent(&event)) woken = false;
      director.frame(pacer.beginFrame());
      if (sleep) {
        const double due = std::min(director.nextDue(), 1.0 - secondsSince(start));
        woken = pacer.endFrame(std::max(due, 0.0), director.isAnimating(), event);
      } else {
        pacer.endFrame();
      }
    }
  }
  const double seconds = static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpu_before) / seconds;
  state.counters["frames_per_s"] = static_cast<double>(director.frames() - frames_before) / seconds;
  state.counters["drawn_per_s"] =
      static_cast<double>(director.framesDrawn() - drawn_before) / seconds;
  state.counters["threads"] = threads();
  state.SetLabel(driver.backend().rendererLine());
}
BENCHMARK(BM_IdleLevelSecond)
    ->ArgNames({"opengl", "every_frame", "sleep"})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Iterations(secondsPerRow(5))
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// CPU time per second of the title and of level select in a window on SDL's software
// renderer, paced as the player paces them: their particles (and the title's pulsing play
// button) move every frame over a still background. In a 1024 × 768 window, or in a
// 1920 × 1080 one with the frame scaled into a centred 1440 × 1080 area as full screen shows
// it; with only the damage drawn (damage_repaint 1) or every item drawn each frame.
// Arguments: screen (0 title, 1 level select), full screen (0 or 1), damage repaint (0 or 1).
constexpr double kParticlesSettleSeconds = 10.0;

// From the title's first frame to the title (or level select) settled: its entrance over
// and its particles built up, so that a row shows what a player who stays on the screen
// costs, not its first seconds.
void settleOn(bench_sdl::GameDriver& driver, bool level_select) {
  driver.advance(2.2);  // the title's entrance is over
  if (level_select) {
    driver.tapDesign({760.7f, 309.0f});  // play
    driver.advance(1.2);                 // the fade to level select is over
  }
  driver.advance(kParticlesSettleSeconds);
}

void BM_MovingScreenSecond(benchmark::State& state) {
  bench_sdl::GameDriver::Setup setup;
  setup.window = true;
  setup.renderer = engine::sdl::RendererChoice::Software;
  bench_sdl::GameDriver driver(setup);
  engine::sdl::SdlRenderer& renderer = driver.backend().renderer();
  renderer.setDamageRepaint(state.range(2) != 0);
  if (state.range(1) != 0) {
    SDL_SetWindowPosition(driver.backend().window(), 0, 0);
    SDL_SetWindowSize(driver.backend().window(), 1920, 1080);
    renderer.setPresentation({240, 0, 1440, 1080});
  }
  settleOn(driver, state.range(0) != 0);
  engine::Director& director = engine::director();
  director.requestRedraw();
  desktop::FramePacer pacer;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  const std::uint64_t drawn_before = director.framesDrawn();
  std::uint64_t damage_only = 0;
  const double cpu_before = processCpuSeconds();
  for (auto _ : state) {
    const Uint64 start = SDL_GetPerformanceCounter();
    bool woken = false;
    for (double passed = 0; passed < 1.0; passed = secondsSince(start)) {
      while (woken || SDL_PollEvent(&event)) woken = false;
      const std::uint64_t drawn = director.framesDrawn();
      director.frame(pacer.beginFrame());
      if (director.framesDrawn() != drawn && renderer.damageOnlyLastFrame()) ++damage_only;
      const double due = std::min(director.nextDue(), 1.0 - secondsSince(start));
      woken = pacer.endFrame(std::max(due, 0.0), director.isAnimating(), event);
    }
  }
  const double seconds = static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpu_before) / seconds;
  state.counters["drawn_per_s"] =
      static_cast<double>(director.framesDrawn() - drawn_before) / seconds;
  state.counters["damage_only_per_s"] = static_cast<double>(damage_only) / seconds;
  int w = 0, h = 0;
  SDL_GetWindowSize(driver.backend().window(), &w, &h);
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_MovingScreenSecond)
    ->ArgNames({"level_select", "full_screen", "damage_repaint"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(secondsPerRow(3))
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The next frame of the same screens, settled, offscreen at 1:1 with only its damage drawn:
// the game's own frame (actions, particles, render list) and its drawing, without the
// window's present or the pacing, in time per frame. Each iteration is the next frame,
// 1/60 s on. Argument: screen (0 title, 1 level select).
void BM_MovingScreenFrame(benchmark::State& state) {
  bench_sdl::GameDriver driver;
  settleOn(driver, state.range(0) != 0);
  engine::Director& director = engine::director();
  const engine::sdl::SdlRenderer& renderer = driver.backend().renderer();
  std::int64_t damaged = 0, damage_only = 0;
  for (auto _ : state) {
    director.frame(bench_sdl::GameDriver::kFrame);
    damaged += renderer.damagedArea();
    damage_only += renderer.damageOnlyLastFrame() ? 1 : 0;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["damaged_px"] = static_cast<double>(damaged) / frames;
  state.counters["damage_only"] = static_cast<double>(damage_only) / frames;
}
BENCHMARK(BM_MovingScreenFrame)
    ->ArgName("level_select")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
