#pragma once

#include <string>

#include "engine/platform.h"

namespace web {

// The key-value store's folder in the browser: IndexedDB through Emscripten's IDBFS, mounted
// at a folder of the virtual file system. The game starts only after the first load from
// IndexedDB has finished, and every store flush is followed by a sync back to IndexedDB, so
// that progress survives a reload.
//
// When the first load fails (or IndexedDB is missing, or does not answer in time), the store
// still works in memory for the session, but nothing is synced back: a sync would make
// IndexedDB match the empty folder and wipe what it holds. A sync that fails, is aborted or
// does not answer in time counts as failed; the next flush syncs again, and no sync waits
// behind one that never ends. The page is told whenever progress cannot be saved.
// Once another tab has taken the game over, nothing is synced either: that tab's progress is
// the one IndexedDB keeps.
class BrowserStore : public engine::StoreObserver {
 public:
  enum class State { Unmounted, Loading, Persistent, SessionOnly, HandedOver };

  // Mounts IndexedDB at `folder` and starts loading it.
  void mount(const std::string& folder);
  State state() const { return state_; }
  // The first load has finished (either way): the game may start.
  bool ready() const { return state_ == State::Persistent || state_ == State::SessionOnly; }

  // Syncs after the flush that calls it has written the file.
  void flushed(bool ok) override;
  void stored(const std::string&, int) override {}

  // Flushes requested; flushes whose content has reached IndexedDB; failed syncs.
  long requested() const { return requested_; }
  long synced() const { return synced_; }
  long failures() const { return failures_; }
  // Progress does not reach IndexedDB now: it is kept for the session only, or the latest
  // sync failed.
  bool cannotSave() const;

  // No sync after this one: another tab owns the progress now.
  void handOver() { state_ = State::HandedOver; }

  // Called back from the page's script.
  void loaded(bool ok);
  long syncStarted() const { return requested_; }
  void syncFinished(long generation, bool ok);

 private:
  State state_ = State::Unmounted;
  std::string folder_;
  long requested_ = 0;
  long synced_ = 0;
  long failures_ = 0;
  bool failing_ = false;  // the latest sync failed
};

// The one store of the page (the script's callbacks reach it).
BrowserStore& browserStore();

const char* browserStoreStateName(BrowserStore::State state);

}  // namespace web
