#include "engine/key_value_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/log.h"
#include "engine/platform.h"

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define HO_HAVE_FSYNC 1
#endif

namespace engine {
namespace {

constexpr const char* kHeader = "hidden-objects-store 1";
constexpr const char* kTrailerPrefix = "checksum ";
// Far beyond any real store; a larger file is garbage and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// FNV-1a (64 bits) over the content before the trailer line.
std::uint64_t checksum(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string serialize(const std::map<std::string, int>& values) {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) body += key + "=" + std::to_string(value) + "\n";
  char trailer[48];
  std::snprintf(trailer, sizeof trailer, "%s%016llx\n", kTrailerPrefix,
                static_cast<unsigned long long>(checksum(body)));
  return body + trailer;
}

// A decimal int written by serialize: optional '-', digits, no leading zeros or spaces.
bool parseValue(std::string_view text, int& out) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return false;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

enum class Load { Missing, Good, Damaged };

struct Loaded {
  Load state = Load::Missing;
  std::string text;    // the file's bytes (Good)
  std::string reason;  // why it is damaged (Damaged)
};

Loaded damaged(const char* reason) {
  return {Load::Damaged, {}, reason};
}

// Reads and checks the file at `path`; on success `values` holds its content.
Loaded loadFile(const std::string& path, std::map<std::string, int>& values) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (ec) return damaged("cannot be examined");
  if (status.type() != std::filesystem::file_type::regular) return damaged("is not a file");
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return damaged("cannot be read");
  if (size > kMaxFileBytes) return damaged("is far too large");

  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
    return damaged("cannot be read");
  }
  // The last line is the trailer; everything before it is checked by it.
  if (text.size() < 2 || text.back() != '\n') return damaged("has no complete last line");
  std::size_t trailer = text.rfind('\n', text.size() - 2);
  trailer = trailer == std::string::npos ? 0 : trailer + 1;
  std::string_view body(text.data(), trailer);
  std::string_view last(text.data() + trailer, text.size() - trailer - 1);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%s%016llx", kTrailerPrefix,
                static_cast<unsigned long long>(checksum(body)));
  if (last.substr(0, std::strlen(kTrailerPrefix)) != kTrailerPrefix) {
    return damaged("has no checksum line");
  }
  if (last != expected) return damaged("fails its checksum");

  std::map<std::string, int> parsed;
  std::size_t pos = 0;
  bool header = true;
  while (pos < body.size()) {
    std::size_t end = body.find('\n', pos);
    std::string_view line = body.substr(pos, end - pos);
    pos = end + 1;
    if (header) {
      if (line != kHeader) return damaged("has an unknown header");
      header = false;
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return damaged("has a line without '='");
    std::string key(line.substr(0, eq));
    int value = 0;
    if (!KeyValueStore::isValidKey(key) || !parseValue(line.substr(eq + 1), value)) {
      return damaged("has a malformed line");
    }
    if (!parsed.empty() && !(parsed.rbegin()->first < key)) return damaged("has keys out of order");
    parsed.emplace_hint(parsed.end(), std::move(key), value);
  }
  if (header) return damaged("has no header");
  values = std::move(parsed);
  return {Load::Good, std::move(text), {}};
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

bool KeyValueStore::isValidKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7F || c == '=') return false;
  }
  return true;
}

bool KeyValueStore::open(const std::string& path) {
  path_ = path;
  values_.clear();
  if (path.empty()) return true;
  const std::string bak = path + ".bak";
  Loaded main = loadFile(path, values_);
  if (main.state == Load::Good) return true;
  if (main.state == Load::Missing) {
    // Only the fallback copy is left when the file was removed behind the store's back.
    std::map<std::string, int> saved;
    if (loadFile(bak, saved).state == Load::Good) {
      values_ = std::move(saved);
      log("store: \"%s\" is missing; restored %zu keys from \"%s\"", path.c_str(), values_.size(),
          bak.c_str());
    }
    return true;
  }

  // Damaged: keep it for inspection, then take the fallback copy if that is good.
  const std::string aside = path + ".damaged";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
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
  return false;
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
  const bool written = path_.empty() || writeFile();
  if (observer_ != nullptr) observer_->flushed();
  return written;
}

bool KeyValueStore::writeFile() {
  const std::string text = serialize(values_);
  const std::string tmp = path_ + ".tmp";
  const std::string bak = path_ + ".bak";
  std::string error;

  if (!writeSynced(tmp, text, error)) {
    log("store: cannot write \"%s\": %s", tmp.c_str(), error.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  // The file being replaced becomes the fallback copy, if it is good. It is copied rather than
  // renamed, so that "<path>" exists at every moment.
  std::map<std::string, int> previous;
  Loaded current = loadFile(path_, previous);
  if (current.state == Load::Good && !writeSynced(bak, current.text, error)) {
    log("store: cannot keep the fallback copy \"%s\": %s", bak.c_str(), error.c_str());
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path_, ec);
  if (ec) {
    log("store: cannot replace \"%s\": %s", path_.c_str(), ec.message().c_str());
    std::remove(tmp.c_str());
    return false;
  }
  syncFolderOf(path_);
  return true;
}

}  // namespace engine
