#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace engine {

class StoreObserver;
struct StoreContent;

// How opening the store went.
enum class StoreOpen : std::uint8_t {
  Ok,           // the file was loaded, or there is none yet (an empty store)
  Recovered,    // the file was damaged: kept aside, and the fallback copy (or nothing) loaded;
                // or some of its lines could not be read: set aside, and the others loaded
  NotAFile,     // the path names a folder or another thing that is not a file: left alone
  InUse,        // another copy of the game holds the store
  LockRefused,  // its lock file is there but cannot be taken (a folder, a link, not ours)
};

// Why a store was refused, as a phrase after its path ("is not a file"); null when it was not.
const char* storeRefusal(StoreOpen state);

// Integers by key, kept in a file (the format is in store_file.h).
//
// A flush never leaves a torn file: the new content goes to "<file>.tmp" and is synced; the
// file it replaces, when good, is copied to "<file>.bak"; then the temporary file is renamed
// over "<file>", so "<file>" always holds either the old or the new content. "<file>" is the
// store's path with its symbolic links followed: a flush writes through a link to the file it
// names, and the link stays; its side files ("<file>.tmp", "<file>.bak") are never written
// through a link or into a pipe: something that is not a regular file there fails the flush
// with a log line and is left alone. Opening a damaged file logs one line, keeps the damaged
// file aside as "<file>.damaged" and falls back to "<file>.bak" when that is good; progress is
// never silently wiped. A whole file (its checksum holds) with some lines that cannot be read
// keeps every other line: those lines are set aside with a log line each and the file as it
// was is copied to "<file>.damaged". A value stored as "-0" is written back so.
//
// While open, the store holds an exclusive lock ("<file>.lock"), so two copies of the game
// never write one store over each other: the second is refused (InUse), and so is a copy that
// finds a lock file it cannot take (LockRefused). Where no lock file can be made yet (a
// missing or read-only folder) the store opens, and each flush takes the lock before it
// writes or fails with a log line. A refused store,
// like one whose path is not a file, reads nothing, works in memory and refuses every flush
// with a log line; its path is never written or renamed. `open` reports the refusal as its
// value, with no log line: the host says it in its own words.
class KeyValueStore {
 public:
  KeyValueStore() = default;
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Loads the store at `path` (releasing any store opened before); an empty path keeps the
  // store in memory only. A missing file is an empty store (or the fallback copy, when one
  // was left).
  StoreOpen open(const std::string& path);
  // What `open` would say about taking the store at `path`, without loading it or keeping it:
  // NotAFile, InUse, LockRefused, or Ok. A host asks before it opens a window, so a second copy of
  // the game stops at once.
  static StoreOpen probe(const std::string& path);
  // Lets go of the file (and its lock, so another copy may take it); the values stay, in
  // memory only.
  void close();
  // What the last `open` gave.
  StoreOpen state() const { return state_; }
  bool isRefused() const {
    return state_ == StoreOpen::NotAFile || state_ == StoreOpen::InUse ||
           state_ == StoreOpen::LockRefused;
  }
  // The value of `key`, 0 when absent.
  int getInteger(const std::string& key) const;
  // Keys are printable text without '='; any other key is refused with a log line.
  void setInteger(const std::string& key, int value);
  // Writes the store to its file; false (with a log line) when it could not. The values stay
  // in memory either way, so the next flush tries again. The observer hears the result.
  bool flush();
  const std::string& path() const { return path_; }
  void setObserver(StoreObserver* observer) { observer_ = observer; }

  // True for a key the file format can hold.
  static bool isValidKey(const std::string& key);

 private:
  bool writeFile();
  // True once this copy holds the lock (taking it now if it could not be made at `open`).
  bool lockForWriting();
  void take(StoreContent&& content);
  // Follows `path` to its file and takes the file's lock: Ok with `file` and `lock_fd` set
  // (the descriptor -1 where no lock file can be made), or the refusal.
  static StoreOpen claim(const std::string& path, std::string& file, int& lock_fd);
  void unlock();

  std::map<std::string, int> values_;
  std::set<std::string> negative_zero_;  // keys read as "-0" and not set to another value since
  std::string path_;                     // as given
  std::string file_;                     // the file it names; empty in memory or when refused
  StoreOpen state_ = StoreOpen::Ok;
  int lock_fd_ = -1;
  StoreObserver* observer_ = nullptr;
};

}  // namespace engine
