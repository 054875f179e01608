#include "hosts/desktop/frame_pacer.h"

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
  return hosts::frameStep(elapsed);
}

void FramePacer::endFrame() {
  const double spent = secondsSince(frame_start_);
  if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
}

}  // namespace desktop
