#include "engine/key_value_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

// FNV-1a over the content before the trailer line.
std::uint32_t checksum(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7F || c == '=') return false;
  }
  return true;
}

enum class Load { Missing, Good, Damaged };

Load loadFile(const std::string& path, std::map<std::string, int>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Load::Missing;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (text.size() > (1u << 20)) return Load::Damaged;
  // The trailer is the last line: "checksum <8 hex digits>\n".
  const std::size_t trailer = text.rfind("checksum ");
  if (trailer == std::string::npos || text.size() < trailer + 18 || text[text.size() - 1] != '\n')
    return Load::Damaged;
  const std::string body = text.substr(0, trailer);
  char* end = nullptr;
  const unsigned long sum = std::strtoul(text.c_str() + trailer + 9, &end, 16);
  if (end != text.c_str() + text.size() - 1 || sum != checksum(body)) return Load::Damaged;

  std::istringstream lines(body);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return Load::Damaged;
  std::map<std::string, int> values;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.rfind('=');
    if (eq == std::string::npos) return Load::Damaged;
    const std::string key = line.substr(0, eq);
    errno = 0;
    const long value = std::strtol(line.c_str() + eq + 1, &end, 10);
    if (!validKey(key) || end == line.c_str() + eq + 1 || *end != '\0' || errno != 0 ||
        value < INT32_MIN || value > INT32_MAX)
      return Load::Damaged;
    values[key] = static_cast<int>(value);
  }
  out = std::move(values);
  return Load::Good;
}

bool writeSynced(const std::string& path, const std::string& text) {
#ifdef HO_HAVE_FSYNC
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
#else
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  return static_cast<bool>(out);
#endif
}

}  // namespace

bool KeyValueStore::open(const std::string& path) {
  path_ = path;
  values_.clear();
  if (path.empty()) return true;
  switch (loadFile(path, values_)) {
    case Load::Good:
      return true;
    case Load::Missing:
      // A flush interrupted between its two renames leaves only the fallback copy.
      if (loadFile(path + ".bak", values_) != Load::Good) values_.clear();
      return true;
    case Load::Damaged:
      break;
  }
  const std::string aside = path + ".damaged";
  std::rename(path.c_str(), aside.c_str());
  values_.clear();
  if (loadFile(path + ".bak", values_) == Load::Good) {
    log("store: '%s' is damaged (kept as '%s'); restored the last good copy", path.c_str(),
        aside.c_str());
  } else {
    values_.clear();
    log("store: '%s' is damaged (kept as '%s') and no good copy exists; starting empty",
        path.c_str(), aside.c_str());
  }
  return false;
}

int KeyValueStore::getInteger(const std::string& key) const {
  const auto found = values_.find(key);
  return found != values_.end() ? found->second : 0;
}

void KeyValueStore::setInteger(const std::string& key, int value) {
  if (!validKey(key)) {
    log("store: refused a key with control characters or '='");
    return;
  }
  values_[key] = value;
  if (observer_ != nullptr) observer_->stored(key, value);
}

bool KeyValueStore::flush() {
  if (observer_ != nullptr) observer_->flushed();
  if (path_.empty()) return true;
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values_) body += key + "=" + std::to_string(value) + "\n";
  char trailer[32];
  std::snprintf(trailer, sizeof trailer, "checksum %08x\n", checksum(body));
  const std::string tmp = path_ + ".tmp";
  if (!writeSynced(tmp, body + trailer)) {
    log("store: cannot write '%s': %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  // Keep the previous good file as the fallback copy, then move the new one into place.
  std::map<std::string, int> current;
  if (loadFile(path_, current) == Load::Good) {
    const std::string bak = path_ + ".bak";
    std::rename(path_.c_str(), bak.c_str());
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    log("store: cannot replace '%s': %s", path_.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
