#include "hosts/desktop/frame_pacer.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "hosts/common/frame_step.h"

namespace desktop {

FramePacer::FramePacer() : ticks_per_second_(SDL_GetPerformanceFrequency()) {}

double FramePacer::secondsSince(Uint64 then) const {
  return static_cast<double>(SDL_GetPerformanceCounter() - then) /
         static_cast<double>(ticks_per_second_);
}

double FramePacer::beginFrame() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed = first_ ? 0.0 : secondsSince(frame_start_);
  first_ = false;
  frame_start_ = now;
  const double idle = idle_;
  idle_ = 0;
  return hosts::frameStep(elapsed, idle);
}

void FramePacer::endFrame() {
  const double spent = secondsSince(frame_start_);
  // To the microsecond: a sleep of whole milliseconds (16 for 16.7) would run 62.5 frames a
  // second, each drawn for nothing past the screen's 60.
  if (spent < kFrameSeconds)
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds - spent));
}

bool FramePacer::endFrame(double due, bool game_time_runs, SDL_Event& event) {
  const double spent = secondsSince(frame_start_);
  if (spent + due <= kFrameSeconds) {
    endFrame();
    return false;
  }
  if (game_time_runs) idle_ = spent + due;
  if (std::isinf(due)) return SDL_WaitEvent(&event) == 1;
  // Rounded up: a wake a little after the due time finds it due, one before would not.
  const double wait_ms = std::ceil(due * 1000.0);
  return SDL_WaitEventTimeout(&event, wait_ms > 1e9 ? 1000000000 : static_cast<int>(wait_ms)) == 1;
}

}  // namespace desktop
