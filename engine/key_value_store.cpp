#include "engine/key_value_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/asset_file.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/store_file.h"

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define HO_HAVE_FSYNC 1
#endif
#if __has_include(<sys/file.h>)
#include <sys/file.h>
#define HO_HAVE_FLOCK 1
#endif

namespace engine {
namespace {

// Far beyond any real store; a larger file is garbage and is not read into memory.
constexpr std::size_t kMaxFileBytes = 1u << 20;
// Links followed from the store's path to its file, at most.
constexpr int kMaxLinks = 40;

// Lines set aside that are named one by one in the log; the rest are counted.
constexpr std::size_t kMaxLoggedLines = 8;
// Bytes of a set-aside line shown in its log line.
constexpr std::size_t kMaxShownLine = 80;

enum class Load { Missing, Good, Partial, Damaged };

struct Loaded {
  Load state = Load::Missing;
  std::string text;    // the file's bytes (Good, Partial)
  std::string reason;  // why it is damaged (Damaged)
};

// Reads and checks the file at `path`; when it is whole (Good, or Partial: some lines set
// aside) `content` holds what it says. A side file is read with `links` Refuse.
Loaded loadFile(const std::string& path, FileLinks links, StoreContent& content) {
  std::error_code ec;
  const auto status = links == FileLinks::Refuse ? std::filesystem::symlink_status(path, ec)
                                                 : std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  Loaded loaded;
  StoreContent parsed;
  if (!readRegularFile(path, kMaxFileBytes, loaded.text, loaded.reason, links) ||
      !parseStore(loaded.text, parsed, loaded.reason)) {
    return {Load::Damaged, {}, loaded.reason};
  }
  loaded.state = parsed.set_aside.empty() ? Load::Good : Load::Partial;
  content = std::move(parsed);
  return loaded;
}

// True for a file that can stand in for the store: whole, even with lines set aside.
bool usable(const Loaded& loaded) {
  return loaded.state == Load::Good || loaded.state == Load::Partial;
}

// The file a path names once its symbolic links are followed (the last one may dangle: the
// file it names is then created). Empty when the links go round or run too deep.
std::string followLinks(const std::string& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(p, ec)) return p.string();
    const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return {};
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return {};
}

// Makes a rename in `path`'s folder durable (POSIX keeps it in the folder's metadata).
void syncFolderOf(const std::string& path) {
#ifdef HO_HAVE_FSYNC
  const std::string folder = std::filesystem::path(path).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)path;
#endif
}

// How writing a side file went: NotAFile when something other than a regular file of the
// store's own is there (a link, a named pipe, a folder, a hard link), which is left alone.
enum class SideWrite { Written, NotAFile, Failed };

#ifdef HO_HAVE_FSYNC
// What a path that is not a regular file is, for log lines.
const char* whatIsThere(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return "is a symbolic link";
  if (S_ISFIFO(info.st_mode)) return "is a named pipe";
  if (S_ISDIR(info.st_mode)) return "is a folder";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  return "has another name (a hard link)";
}

// Writes `text` to the open regular file `fd` from its start, syncs it and closes it.
SideWrite writeSyncedAndClose(int fd, const std::string& text, std::string& error) {
  bool ok = ::ftruncate(fd, 0) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // no progress: a failure, not a loop
    if (n <= 0) ok = false;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok ? SideWrite::Written : SideWrite::Failed;
}
#endif

// Writes `text` to a new file at `path` and syncs it. A regular file already there is a
// leftover of an interrupted flush and is removed first; anything else there is refused. The
// new file is made exclusively, so nothing is ever written through a link or into a pipe.
SideWrite writeNewFile(const std::string& path, const std::string& text, std::string& error) {
#ifdef HO_HAVE_FSYNC
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = whatIsThere(info);
      return SideWrite::NotAFile;
    }
    ::unlink(path.c_str());
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return SideWrite::Failed;
  }
  const SideWrite written = writeSyncedAndClose(fd, text, error);
  if (written != SideWrite::Written) ::unlink(path.c_str());
  return written;
#else
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) error = "write failed";
  return out ? SideWrite::Written : SideWrite::Failed;
#endif
}

// Writes `text` over the regular file at `path` (made when missing) and syncs it, so a copy
// is there at every moment. Opened without following a link and without blocking, so a link,
// a named pipe (read by someone or not) or a folder there is refused, as is a file with a
// second name, which the write would change too.
SideWrite writeInPlace(const std::string& path, const std::string& text, std::string& error) {
#ifdef HO_HAVE_FSYNC
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat info {};
  if (fd < 0) {
    const int opened = errno;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      error = whatIsThere(info);  // a link (ELOOP), a pipe nobody reads (ENXIO), a folder
      return SideWrite::NotAFile;
    }
    error = std::strerror(opened);
    return SideWrite::Failed;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
    error = whatIsThere(info);
    ::close(fd);
    return SideWrite::NotAFile;
  }
  return writeSyncedAndClose(fd, text, error);
#else
  return writeNewFile(path, text, error);
#endif
}

// `key` with control and non-ASCII bytes shown as \xNN, for log lines.
std::string printable(std::string_view key, std::size_t max_bytes = std::string::npos) {
  std::string out;
  if (key.size() > max_bytes) key = key.substr(0, max_bytes);
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// One log line for each line set aside (the first few, then a count), and one for the file.
void logSetAside(const std::string& path, const StoreContent& content, const std::string& kept) {
  const std::size_t count = content.set_aside.size();
  for (std::size_t i = 0; i < count && i < kMaxLoggedLines; ++i) {
    const SetAsideLine& line = content.set_aside[i];
    log("store: \"%s\" line %d \"%s\" %s: set aside", path.c_str(), line.number,
        printable(line.text, kMaxShownLine).c_str(), line.reason.c_str());
  }
  if (count > kMaxLoggedLines) {
    const std::size_t more = count - kMaxLoggedLines;
    log("store: \"%s\": %zu more line%s set aside", path.c_str(), more, more == 1 ? "" : "s");
  }
  log("store: \"%s\": %zu line%s set aside, %zu keys read%s", path.c_str(), count,
      count == 1 ? "" : "s", content.values.size(), kept.c_str());
}

enum class Lock { Taken, Held, Refused, Unavailable };

// Takes the exclusive lock "<file>.lock": `fd` holds it when Taken. Held when another copy
// has it; Unavailable when there is no lock file and none can be made (a missing or read-only
// folder, where the store's file cannot be written either); Refused when something is there
// that cannot be taken (a folder, a link, another user's file), since a copy that ran
// unlocked could share the store with another.
Lock takeLock(const std::string& file, int& fd, std::string& error) {
  fd = -1;
#if defined(HO_HAVE_FSYNC) && defined(HO_HAVE_FLOCK)
  const std::string lock = file + ".lock";
  fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat info {};
  if (fd < 0) {
    error = std::strerror(errno);
    const bool nothing_there = ::lstat(lock.c_str(), &info) != 0 && errno == ENOENT;
    return nothing_there ? Lock::Unavailable : Lock::Refused;
  }
  Lock result = Lock::Taken;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = Lock::Refused;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    result = errno == EWOULDBLOCK ? Lock::Held : Lock::Refused;
  }
  if (result != Lock::Taken) {
    ::close(fd);
    fd = -1;
  }
  return result;
#else
  (void)file;
  (void)error;
  return Lock::Taken;
#endif
}

}  // namespace

const char* storeRefusal(StoreOpen state) {
  switch (state) {
    case StoreOpen::NotAFile:
      return "is not a file";
    case StoreOpen::InUse:
      return "is in use by another copy of the game";
    case StoreOpen::LockRefused:
      return "cannot be locked: its \".lock\" file is not one this copy can take";
    case StoreOpen::Ok:
    case StoreOpen::Recovered:
      break;
  }
  return nullptr;
}

KeyValueStore::~KeyValueStore() {
  unlock();
}

bool KeyValueStore::isValidKey(const std::string& key) {
  return isValidStoreKey(key);
}

void KeyValueStore::unlock() {
#ifdef HO_HAVE_FSYNC
  if (lock_fd_ >= 0) ::close(lock_fd_);  // closing releases the lock
#endif
  lock_fd_ = -1;
}

StoreOpen KeyValueStore::claim(const std::string& path, std::string& file, int& lock_fd) {
  lock_fd = -1;
  // Flushes write through a link to the file it names, so the link stays a link.
  file = followLinks(path);
  std::error_code ec;
  const auto type = std::filesystem::status(file, ec).type();
  if (file.empty() || (type != std::filesystem::file_type::not_found &&
                       type != std::filesystem::file_type::regular)) {
    // A folder (or a device, a pipe) is the user's, not a damaged store: it is left alone.
    file.clear();
    return StoreOpen::NotAFile;
  }
  std::string error;
  switch (takeLock(file, lock_fd, error)) {
    case Lock::Taken:
    case Lock::Unavailable:  // flushes take it once it can be made, and say so until then
      break;
    case Lock::Held:
      file.clear();
      return StoreOpen::InUse;
    case Lock::Refused:
      file.clear();
      return StoreOpen::LockRefused;
  }
  return StoreOpen::Ok;
}

StoreOpen KeyValueStore::probe(const std::string& path) {
  if (path.empty()) return StoreOpen::Ok;
  std::string file;
  int lock_fd = -1;
  const StoreOpen state = claim(path, file, lock_fd);
#ifdef HO_HAVE_FSYNC
  if (lock_fd >= 0) ::close(lock_fd);
#endif
  return state;
}

void KeyValueStore::close() {
  unlock();
  path_.clear();
  file_.clear();
  state_ = StoreOpen::Ok;
}

StoreOpen KeyValueStore::open(const std::string& path) {
  unlock();
  path_ = path;
  file_.clear();
  values_.clear();
  negative_zero_.clear();
  state_ = StoreOpen::Ok;
  if (path.empty()) return state_;

  // A refusal is the caller's to report (a host stops with its own line); every flush logs
  // that nothing was saved.
  state_ = claim(path, file_, lock_fd_);
  if (state_ != StoreOpen::Ok) return state_;

  const std::string bak = file_ + ".bak";
  const std::string aside = file_ + ".damaged";
  StoreContent content;
  const Loaded main = loadFile(file_, FileLinks::Follow, content);
  if (main.state == Load::Good) {
    take(std::move(content));
    return state_;
  }
  if (main.state == Load::Partial) {
    // Every line that reads is kept; the file as it was is copied aside (not moved, so the
    // store's file stays until the next flush writes the good lines back).
    std::string error;
    const bool copied = writeInPlace(aside, main.text, error) == SideWrite::Written;
    logSetAside(path, content,
                copied ? "; the file as it was is kept as \"" + aside + "\""
                       : "; the file as it was could not be kept as \"" + aside + "\": " + error);
    take(std::move(content));
    return state_ = StoreOpen::Recovered;
  }

  StoreContent saved;
  const Loaded fallback = loadFile(bak, FileLinks::Refuse, saved);
  if (main.state == Load::Missing) {
    // Only the fallback copy is left when the file was removed behind the store's back.
    if (usable(fallback)) {
      if (fallback.state == Load::Partial) logSetAside(bak, saved, "");
      take(std::move(saved));
      log("store: \"%s\" is missing; restored %zu keys from \"%s\"", path.c_str(), values_.size(),
          bak.c_str());
    }
    return state_;
  }

  // Damaged: keep it for inspection, then take the fallback copy if that is good.
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  const char* kept = ec ? "could not be moved to" : "kept as";
  if (usable(fallback)) {
    if (fallback.state == Load::Partial) logSetAside(bak, saved, "");
    take(std::move(saved));
    log("store: \"%s\" %s (%s \"%s\"); restored %zu keys from \"%s\"", path.c_str(),
        main.reason.c_str(), kept, aside.c_str(), values_.size(), bak.c_str());
  } else {
    log("store: \"%s\" %s (%s \"%s\"); no good copy in \"%s\", starting empty", path.c_str(),
        main.reason.c_str(), kept, aside.c_str(), bak.c_str());
  }
  return state_ = StoreOpen::Recovered;
}

void KeyValueStore::take(StoreContent&& content) {
  values_ = std::move(content.values);
  negative_zero_ = std::move(content.negative_zero);
}

int KeyValueStore::getInteger(const std::string& key) const {
  auto found = values_.find(key);
  return found != values_.end() ? found->second : 0;
}

void KeyValueStore::setInteger(const std::string& key, int value) {
  if (!isValidKey(key)) {
    log("store: refused key \"%s\": keys are printable text without '='", printable(key).c_str());
    return;
  }
  values_[key] = value;
  if (value != 0) negative_zero_.erase(key);
  if (observer_ != nullptr) observer_->stored(key, value);
}

bool KeyValueStore::flush() {
  // The observer hears of the flush once the file is in place (or the failure logged), so a
  // host that copies the file elsewhere after a flush copies the new one.
  bool written = true;
  if (isRefused()) {
    log("store: progress not saved: \"%s\" %s", path_.c_str(), storeRefusal(state_));
    written = false;
  } else if (!path_.empty()) {
    written = lockForWriting() && writeFile();
  }
  if (observer_ != nullptr) observer_->flushed(written);
  return written;
}

bool KeyValueStore::lockForWriting() {
#if defined(HO_HAVE_FSYNC) && defined(HO_HAVE_FLOCK)
  if (lock_fd_ >= 0) return true;
  // No lock file could be made when the store opened (its folder was missing or read-only):
  // nothing is written before this copy holds the lock.
  std::string error;
  switch (takeLock(file_, lock_fd_, error)) {
    case Lock::Taken:
      return true;
    case Lock::Unavailable:
      log("store: cannot write \"%s.lock\": %s", file_.c_str(), error.c_str());
      return false;
    case Lock::Held:
      log("store: progress not saved: \"%s\" %s", path_.c_str(), storeRefusal(StoreOpen::InUse));
      return false;
    case Lock::Refused:
      log("store: progress not saved: \"%s\" %s", path_.c_str(),
          storeRefusal(StoreOpen::LockRefused));
      return false;
  }
#endif
  return true;
}

bool KeyValueStore::writeFile() {
  const std::string text = serializeStore(values_, negative_zero_);
  const std::string tmp = file_ + ".tmp";
  const std::string bak = file_ + ".bak";
  std::string error;

  const SideWrite made = writeNewFile(tmp, text, error);
  if (made == SideWrite::NotAFile) {
    log("store: cannot write \"%s\": it %s; progress not saved", tmp.c_str(), error.c_str());
    return false;
  }
  if (made == SideWrite::Failed) {
    log("store: cannot write \"%s\": %s", tmp.c_str(), error.c_str());
    return false;
  }
  // The file being replaced becomes the fallback copy, if it is good. It is copied rather than
  // renamed, so that the file exists at every moment. Something that is not the store's own
  // file in the copy's place stops the flush: the store would lose its fallback unseen.
  StoreContent previous;
  Loaded current = loadFile(file_, FileLinks::Follow, previous);
  if (current.state == Load::Good) {
    const SideWrite kept = writeInPlace(bak, current.text, error);
    if (kept == SideWrite::NotAFile) {
      log("store: cannot keep the fallback copy \"%s\": it %s; progress not saved", bak.c_str(),
          error.c_str());
      std::remove(tmp.c_str());
      return false;
    }
    if (kept == SideWrite::Failed) {
      log("store: cannot keep the fallback copy \"%s\": %s", bak.c_str(), error.c_str());
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    log("store: cannot replace \"%s\": %s", file_.c_str(), ec.message().c_str());
    std::remove(tmp.c_str());
    return false;
  }
  syncFolderOf(file_);
  return true;
}

}  // namespace engine
