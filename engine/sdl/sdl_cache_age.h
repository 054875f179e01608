#pragma once

#include <cstdint>

namespace engine::sdl {

// How the renderer's caches (the textures of images and of text) let go of what is no longer
// drawn: each entry is stamped with the director's number of the frame it was last drawn in,
// and once every kSweepFrames frames the entries not drawn for more than kUnusedFrames are
// released. Frames the director skipped because nothing changed count too.
class CacheAge {
 public:
  static constexpr std::uint64_t kUnusedFrames = 30;  // half a second at 60 frames a second
  static constexpr std::uint64_t kSweepFrames = 15;

  // True when a sweep is due in `frame`, which then counts as the last sweep. Frame numbers
  // restart with a new engine: a frame before the last sweep makes one due.
  bool sweepDue(std::uint64_t frame) {
    if (framesSince(frame, last_sweep_) < kSweepFrames && frame >= last_sweep_) return false;
    last_sweep_ = frame;
    return true;
  }
  // True when an entry last drawn in frame `last_used` has gone unused too long by `frame`.
  static bool unused(std::uint64_t frame, std::uint64_t last_used) {
    return framesSince(frame, last_used) > kUnusedFrames;
  }

 private:
  // A stamp from the future (frame numbers restarted) counts as now.
  static std::uint64_t framesSince(std::uint64_t now, std::uint64_t then) {
    return now > then ? now - then : 0;
  }
  std::uint64_t last_sweep_ = 0;
};

}  // namespace engine::sdl
