#pragma once

#include <string>

#include "engine/platform.h"

namespace desktop {

// Tells the player on stderr when progress could not be saved (once for a run of failed
// flushes) and when saving works again, and counts the failures for the exit status.
class FlushReport : public engine::StoreObserver {
 public:
  void stored(const std::string& key, int value) override;
  void flushed(bool ok) override;

  int failures() const { return failures_; }

 private:
  int failures_ = 0;
  bool failing_ = false;
};

}  // namespace desktop
