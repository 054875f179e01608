#include "web/browser_store.h"

#include <emscripten.h>

#include <cstdio>

namespace web {

namespace {

// Creates `folder`, mounts IDBFS there and loads it; reports through web_store_loaded.
// clang-format off
EM_JS(void, ho_idbfs_mount, (const char* folder), {
  var path = UTF8ToString(folder);
  try {
    if (!FS.analyzePath(path).exists) FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    err("store: cannot mount the browser's storage at " + path + ": " + e);
    _web_store_loaded(0);
    return;
  }
  FS.syncfs(true, function(error) {
    if (error) err("store: cannot load the browser's storage: " + error);
    _web_store_loaded(error ? 0 : 1);
  });
});

// Syncs the mounted folders to IndexedDB once the calling code has returned (the flush that
// asks for it is still writing). Requests during a sync start one more sync after it.
EM_JS(void, ho_idbfs_request_sync, (), {
  var sync = Module.hoStoreSync || (Module.hoStoreSync = {running: false, again: false});
  if (sync.running) {
    sync.again = true;
    return;
  }
  sync.running = true;
  var run = function() {
    sync.again = false;
    var generation = _web_store_sync_started();
    FS.syncfs(false, function(error) {
      if (error) err("store: cannot save to the browser's storage: " + error);
      _web_store_sync_finished(generation, error ? 0 : 1);
      if (sync.again) {
        Promise.resolve().then(run);
      } else {
        sync.running = false;
      }
    });
  };
  Promise.resolve().then(run);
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
  ho_idbfs_mount(folder_.c_str());
}

void BrowserStore::loaded(bool ok) {
  state_ = ok ? State::Persistent : State::SessionOnly;
  if (!ok) std::fprintf(stderr, "store: progress is kept for this session only\n");
}

void BrowserStore::flushed(bool ok) {
  // A failed flush left nothing new to copy into the browser's storage.
  if (!ok) return;
  ++requested_;
  if (state_ == State::Persistent) ho_idbfs_request_sync();
}

void BrowserStore::syncFinished(long generation, bool ok) {
  if (!ok) {
    ++failures_;
    return;
  }
  if (generation > synced_) synced_ = generation;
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
