#pragma once

#include <map>
#include <string>

namespace engine {

class StoreObserver;

// Integers by key, kept in a file. The file is text: a header line, one `key=value` line per
// key in key order, and a trailer line with a checksum of everything before it, so that a
// torn or garbage file is recognised.
//
// A flush never leaves a torn file: the new content goes to "<path>.tmp" and is synced; the
// file it replaces, when good, is copied to "<path>.bak"; then the temporary file is renamed
// over "<path>", so "<path>" always holds either the old or the new content. Opening a damaged
// file logs one line, keeps the damaged file aside as "<path>.damaged" and falls back to
// "<path>.bak" when that is good; progress is never silently wiped.
class KeyValueStore {
 public:
  // Loads the store at `path`; an empty path keeps the store in memory only. A missing file is
  // an empty store (or the fallback copy, when one was left). Returns false when the file was
  // damaged or unreadable; the store then holds the fallback copy or nothing, and still works.
  bool open(const std::string& path);
  // The value of `key`, 0 when absent.
  int getInteger(const std::string& key) const;
  // Keys are printable text without '='; any other key is refused with a log line.
  void setInteger(const std::string& key, int value);
  // Writes the store to its file; false (with a log line) when it could not. The values stay
  // in memory either way, so a later flush can still save them.
  bool flush();
  const std::string& path() const { return path_; }
  void setObserver(StoreObserver* observer) { observer_ = observer; }

  // True for a key the file format can hold.
  static bool isValidKey(const std::string& key);

 private:
  bool writeFile();
  std::map<std::string, int> values_;
  std::string path_;
  StoreObserver* observer_ = nullptr;
};

}  // namespace engine
