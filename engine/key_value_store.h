#pragma once

#include <map>
#include <string>

namespace engine {

class StoreObserver;

// Integers by key, kept in a file. The file is a text file: a header line, one `key=value`
// line per key in key order, and a trailer line with a checksum of everything before it, so
// that a torn or garbage file is recognised.
//
// A flush never leaves a torn file: the new content goes to "<path>.tmp", is synced, the
// previous good file becomes "<path>.bak", and the temporary file is renamed over "<path>".
// Opening a damaged file logs one line, keeps the damaged file aside as "<path>.damaged" and
// falls back to "<path>.bak" when that is good; progress is never silently wiped.
class KeyValueStore {
 public:
  // Loads the store at `path`; an empty path keeps the store in memory only. A missing file
  // is an empty store. Returns false when the file was damaged (the store still works).
  bool open(const std::string& path);
  // The value of `key`, 0 when absent.
  int getInteger(const std::string& key) const;
  void setInteger(const std::string& key, int value);
  // Writes the store to its file; false (with a log line) when it could not.
  bool flush();
  const std::string& path() const { return path_; }
  void setObserver(StoreObserver* observer) { observer_ = observer; }

 private:
  std::map<std::string, int> values_;
  std::string path_;
  StoreObserver* observer_ = nullptr;
};

}  // namespace engine
