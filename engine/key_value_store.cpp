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

enum class Load { Missing, Good, Damaged };

struct Loaded {
  Load state = Load::Missing;
  std::string text;    // the file's bytes (Good)
  std::string reason;  // why it is damaged (Damaged)
};

// Reads and checks the file at `path`; on success `values` holds its content.
Loaded loadFile(const std::string& path, std::map<std::string, int>& values) {
  std::error_code ec;
  if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) return {};
  Loaded loaded;
  if (!readRegularFile(path, kMaxFileBytes, loaded.text, loaded.reason) ||
      !parseStore(loaded.text, values, loaded.reason)) {
    return {Load::Damaged, {}, loaded.reason};
  }
  loaded.state = Load::Good;
  return loaded;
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

// Writes `text` to `path` and syncs it to the device; on failure `error` holds the reason.
bool writeSynced(const std::string& path, const std::string& text, std::string& error) {
#ifdef HO_HAVE_FSYNC
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
#else
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) error = "write failed";
  return static_cast<bool>(out);
#endif
}

// `key` with control and non-ASCII bytes shown as \xNN, for log lines.
std::string printable(const std::string& key) {
  std::string out;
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

}  // namespace

const char* storeRefusal(StoreOpen state) {
  switch (state) {
    case StoreOpen::NotAFile:
      return "is not a file";
    case StoreOpen::InUse:
      return "is in use by another copy of the game";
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
#if defined(HO_HAVE_FSYNC) && defined(HO_HAVE_FLOCK)
  // A folder where no lock file can be made cannot take the store's file either: flushes
  // will say so. Only another holder of the lock refuses the store.
  lock_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_fd >= 0 && ::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(lock_fd);
    lock_fd = -1;
    if (held) {
      file.clear();
      return StoreOpen::InUse;
    }
  }
#endif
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
  state_ = StoreOpen::Ok;
  if (path.empty()) return state_;

  // A refusal is the caller's to report (a host stops with its own line); every flush logs
  // that nothing was saved.
  state_ = claim(path, file_, lock_fd_);
  if (state_ != StoreOpen::Ok) return state_;

  const std::string bak = file_ + ".bak";
  Loaded main = loadFile(file_, values_);
  if (main.state == Load::Good) return state_;
  if (main.state == Load::Missing) {
    // Only the fallback copy is left when the file was removed behind the store's back.
    std::map<std::string, int> saved;
    if (loadFile(bak, saved).state == Load::Good) {
      values_ = std::move(saved);
      log("store: \"%s\" is missing; restored %zu keys from \"%s\"", path.c_str(), values_.size(),
          bak.c_str());
    }
    return state_;
  }

  // Damaged: keep it for inspection, then take the fallback copy if that is good.
  const std::string aside = file_ + ".damaged";
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  const char* kept = ec ? "could not be moved to" : "kept as";
  std::map<std::string, int> saved;
  if (loadFile(bak, saved).state == Load::Good) {
    values_ = std::move(saved);
    log("store: \"%s\" %s (%s \"%s\"); restored %zu keys from \"%s\"", path.c_str(),
        main.reason.c_str(), kept, aside.c_str(), values_.size(), bak.c_str());
  } else {
    values_.clear();
    log("store: \"%s\" %s (%s \"%s\"); no good copy in \"%s\", starting empty", path.c_str(),
        main.reason.c_str(), kept, aside.c_str(), bak.c_str());
  }
  return state_ = StoreOpen::Recovered;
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
    written = writeFile();
  }
  if (observer_ != nullptr) observer_->flushed(written);
  return written;
}

bool KeyValueStore::writeFile() {
  const std::string text = serializeStore(values_);
  const std::string tmp = file_ + ".tmp";
  const std::string bak = file_ + ".bak";
  std::string error;

  if (!writeSynced(tmp, text, error)) {
    log("store: cannot write \"%s\": %s", tmp.c_str(), error.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  // The file being replaced becomes the fallback copy, if it is good. It is copied rather than
  // renamed, so that the file exists at every moment.
  std::map<std::string, int> previous;
  Loaded current = loadFile(file_, previous);
  if (current.state == Load::Good && !writeSynced(bak, current.text, error)) {
    log("store: cannot keep the fallback copy \"%s\": %s", bak.c_str(), error.c_str());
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
