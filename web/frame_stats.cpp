/*
 * Keeps frame timings in two parallel rings, overwriting the oldest, and reduces them to means and
 * maxima only when asked.
 */
#include "web/frame_stats.h"

#include <algorithm>

namespace web {

void FrameStats::add(double work_ms, double interval_ms) {
  work_[next_] = work_ms;
  interval_[next_] = interval_ms;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
}

FrameStats::Summary FrameStats::summary() const {
  Summary s;
  s.samples = count_;
  if (count_ == 0) return s;
  double work_sum = 0;
  double interval_sum = 0;
  // Slots fill from 0 upwards, so the first count_ are valid before and after wrapping; their
  // order does not matter here.
  for (std::size_t i = 0; i < count_; ++i) {
    work_sum += work_[i];
    interval_sum += interval_[i];
    s.work_max = std::max(s.work_max, work_[i]);
    s.interval_max = std::max(s.interval_max, interval_[i]);
  }
  s.work_mean = work_sum / static_cast<double>(count_);
  s.interval_mean = interval_sum / static_cast<double>(count_);
  return s;
}

}  // namespace web
