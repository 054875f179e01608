#pragma once

#include <array>
#include <cstddef>

namespace web {

// The last frames' timings in milliseconds: the time the game's frame took (update and
// drawing) and the interval from the previous frame, over a window of the latest frames.
class FrameStats {
 public:
  static constexpr std::size_t kWindow = 120;

  struct Summary {
    std::size_t samples = 0;
    double work_mean = 0;
    double work_max = 0;
    double interval_mean = 0;
    double interval_max = 0;
  };

  // One frame that took `work_ms`, `interval_ms` after the one before it.
  void add(double work_ms, double interval_ms);
  Summary summary() const;

 private:
  std::array<double, kWindow> work_{};
  std::array<double, kWindow> interval_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace web
