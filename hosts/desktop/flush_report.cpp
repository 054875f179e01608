/*
 * Prints at most one stderr line per flush: a failure speaks when it starts a run or comes while
 * closing, a success only when it ends a run.
 */
#include "hosts/desktop/flush_report.h"

#include <cstdio>

namespace desktop {

void FlushReport::stored(const std::string& /*key*/, int /*value*/) {}

void FlushReport::flushed(bool ok) {
  if (!ok) {
    ++failures_;
    if (closing_) {
      std::fprintf(stderr, "hidden-objects play: could not save progress\n");
    } else if (!failing_) {
      std::fprintf(stderr,
                   "hidden-objects play: progress could not be saved; the game keeps it and "
                   "tries again at the next save\n");
    }
  } else if (failing_) {
    std::fprintf(stderr, "hidden-objects play: progress saved again\n");
  }
  // Set last, because the branches above compare this result with the one before.
  failing_ = !ok;
}

}  // namespace desktop
