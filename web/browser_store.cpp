#include "web/browser_store.h"

#include <emscripten.h>

#include <cstdio>

namespace web {

namespace {

// How long a load or a save may take before it counts as failed. IndexedDB reports some
// failures only as an aborted transaction, which Emscripten's IDBFS does not listen for, and a
// database whose opening is blocked answers never: without a bound the game would wait, or its
// saves queue, for ever.
constexpr int kStorageTimeoutMs = 10000;

// Creates `folder`, mounts IDBFS there and loads it; reports through web_store_loaded, once.
// Without IndexedDB at all the folder stays in memory (IDBFS would stop the program).
// clang-format off
EM_JS(void, ho_idbfs_mount, (const char* folder, int timeout_ms), {
  var path = UTF8ToString(folder);
  var settled = false;
  var timer = 0;
  var settle = function(error) {
    if (settled) return;
    settled = true;
    clearTimeout(timer);
    if (error) err("store: cannot load the browser's storage: " + error);
    _web_store_loaded(error ? 0 : 1);
  };
  var available = false;
  try {
    available = typeof indexedDB != "undefined" && !!indexedDB;
  } catch (e) {
    // A browser mode that forbids storage may throw on the very name.
  }
  try {
    if (!FS.analyzePath(path).exists) FS.mkdir(path);
    if (!available) {
      settle("this browser has no IndexedDB");
      return;
    }
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    settle("cannot mount it at " + path + ": " + e);
    return;
  }
  Module.hoStoreFolder = path;
  // Every database IDBFS opens reports what IDBFS itself misses to the save under way: an
  // abort (all that a full quota may say) and a failed write (which IDBFS would let the
  // transaction commit without, and then call a success). A database the browser closes
  // (its storage cleared) is forgotten, so that the next save opens it again.
  var sync = Module.hoStoreSync || (Module.hoStoreSync = {running: false, again: false, end: null});
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function(name, callback) {
    getDB(name, function(error, db) {
      if (!error && !db) error = "the database did not open";
      if (db && !db.hoWatched) {
        db.hoWatched = true;
        var transaction = db.transaction;
        db.transaction = function() {
          var t = transaction.apply(db, arguments);
          t.addEventListener("abort", function() {
            if (sync.end) sync.end(t.error || "the transaction was aborted");
          });
          t.addEventListener("error", function(event) {
            if (sync.end) sync.end((event.target && event.target.error) || "a write failed");
          });
          return t;
        };
        db.addEventListener("close", function() {
          if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
        });
      }
      callback(error, error ? null : db);
    });
  };
  timer = setTimeout(function() {
    settle("no answer within " + timeout_ms + " ms");
  }, timeout_ms);
  try {
    FS.syncfs(true, function(error) {
      settle(error || null);
    });
  } catch (e) {
    settle(e);
  }
});

// Syncs the mounted folder to IndexedDB once the calling code has returned (the flush that
// asks for it is still writing). Requests during a sync start one more sync after it. Each
// sync ends once, reported through web_store_sync_finished: done, failed, aborted (the
// database's watch above reports it) or without an answer in time; a late answer of a sync
// that has ended is ignored. After a failure the database connection is dropped, so that the
// next save (the retry) opens a fresh one.
EM_JS(void, ho_idbfs_request_sync, (int timeout_ms), {
  var sync = Module.hoStoreSync || (Module.hoStoreSync = {running: false, again: false, end: null});
  if (sync.running) {
    sync.again = true;
    return;
  }
  sync.running = true;
  var folder = Module.hoStoreFolder;
  var forget = function() {
    var db = IDBFS.dbs[folder];
    if (!db) return;
    delete IDBFS.dbs[folder];
    try {
      db.close();
    } catch (e) {
      // Closed already.
    }
  };
  var run = function() {
    sync.again = false;
    var generation = _web_store_sync_started();
    var ended = false;
    var timer = 0;
    var end = function(error) {
      if (ended) return;
      ended = true;
      clearTimeout(timer);
      if (sync.end === end) sync.end = null;
      if (error) {
        err("store: cannot save to the browser's storage: " + error);
        forget();
      }
      _web_store_sync_finished(generation, error ? 0 : 1);
      if (sync.again) {
        Promise.resolve().then(run);
      } else {
        sync.running = false;
      }
    };
    sync.end = end;
    timer = setTimeout(function() {
      end("no answer within " + timeout_ms + " ms");
    }, timeout_ms);
    try {
      FS.syncfs(false, function(error) {
        end(error || null);
      });
    } catch (e) {
      end(e);
    }
  };
  Promise.resolve().then(run);
});

// Tells the page whether progress can be saved now (it shows a line when it cannot).
EM_JS(void, ho_store_report_saving, (int cannot_save), {
  if (Module.onStoreSaving) Module.onStoreSaving(cannot_save != 0);
});
// clang-format on

}  // namespace

BrowserStore& browserStore() {
  static BrowserStore store;
  return store;
}

const char* browserStoreStateName(BrowserStore::State state) {
  switch (state) {
    case BrowserStore::State::Unmounted:
      return "unmounted";
    case BrowserStore::State::Loading:
      return "loading";
    case BrowserStore::State::Persistent:
      return "persistent";
    case BrowserStore::State::SessionOnly:
      return "session-only";
    case BrowserStore::State::HandedOver:
      return "handed-over";
  }
  return "unknown";
}

void BrowserStore::mount(const std::string& folder) {
  folder_ = folder;
  state_ = State::Loading;
  ho_idbfs_mount(folder_.c_str(), kStorageTimeoutMs);
}

bool BrowserStore::cannotSave() const {
  return state_ == State::SessionOnly || (state_ == State::Persistent && failing_);
}

void BrowserStore::loaded(bool ok) {
  state_ = ok ? State::Persistent : State::SessionOnly;
  if (!ok) {
    std::fprintf(stderr,
                 "store: progress cannot be saved in this browser; it is kept for this "
                 "session only\n");
  }
  ho_store_report_saving(cannotSave() ? 1 : 0);
}

void BrowserStore::flushed(bool ok) {
  // A failed flush left nothing new to copy into the browser's storage.
  if (!ok) return;
  ++requested_;
  if (state_ == State::Persistent) ho_idbfs_request_sync(kStorageTimeoutMs);
}

void BrowserStore::syncFinished(long generation, bool ok) {
  const bool was_failing = failing_;
  if (ok) {
    if (generation > synced_) synced_ = generation;
    failing_ = false;
    if (was_failing) std::fprintf(stderr, "store: progress is saved in this browser again\n");
  } else {
    ++failures_;
    failing_ = true;
    std::fprintf(stderr,
                 "store: progress cannot be saved in this browser (%ld failed saves); the next "
                 "save tries again\n",
                 failures_);
  }
  if (failing_ != was_failing) ho_store_report_saving(cannotSave() ? 1 : 0);
}

}  // namespace web

extern "C" {

// The page: the sync after the hand-over has finished (or failed); none follows.
EMSCRIPTEN_KEEPALIVE void web_store_hand_over() {
  web::browserStore().handOver();
}

EMSCRIPTEN_KEEPALIVE void web_store_loaded(int ok) {
  web::browserStore().loaded(ok != 0);
}

EMSCRIPTEN_KEEPALIVE long web_store_sync_started() {
  return web::browserStore().syncStarted();
}

EMSCRIPTEN_KEEPALIVE void web_store_sync_finished(long generation, int ok) {
  web::browserStore().syncFinished(generation, ok != 0);
}

}  // extern "C"
