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
  // The next save is the last one (the player is closing): its failure promises no retry.
  void closing() { closing_ = true; }

 private:
  int failures_ = 0;
  bool failing_ = false;
  bool closing_ = false;
};

}  // namespace desktop
