/*
 * Writes the store's values as checksummed text and reads them back. serializeStore builds the
 * header and value lines, then appends a trailer computed over those bytes; parseStore computes
 * the trailer again and compares it before it looks at any other line. After that match only the
 * header can still refuse the file, while a bad value line is set aside. Keys are written as
 * given, so isValidStoreKey has to hold for them beforehand.
 */
#include "engine/store_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr const char* kHeader = "hidden-objects-store 1";
constexpr const char* kTrailerPrefix = "checksum ";

// FNV-1a (64 bits) over the content before the trailer line.
std::uint64_t checksum(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string trailerFor(std::string_view body) {
  // Nine characters of prefix, 16 hex digits and the terminating null take 26 of the 32. Zero
  // padding gives each checksum one spelling, so trailers compare as text.
  char trailer[32];
  std::snprintf(trailer, sizeof trailer, "%s%016llx", kTrailerPrefix,
                static_cast<unsigned long long>(checksum(body)));
  return trailer;
}

// A decimal int written by serializeStore: optional '-', digits, no leading zeros or spaces.
bool parseValue(std::string_view text, int& out) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // Ten digits are enough for a 32-bit int and keep the sum far inside 64 bits. "0" passes, "007"
  // does not.
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return false;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  // Checked with the sign applied: -2147483648 fits, 2147483648 does not.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool refuse(std::string& reason, const char* why) {
  reason = why;
  return false;
}

}  // namespace

bool isValidStoreKey(std::string_view key) {
  if (key.empty()) return false;
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7F || c == '=') return false;
  }
  return true;
}

std::string serializeStore(const std::map<std::string, int>& values,
                           const std::set<std::string>& negative_zero) {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    // A listed key whose value is now 5 is written "=5"; the minus goes only before a 0.
    const bool minus = value == 0 && negative_zero.count(key) != 0;
    body += key + (minus ? "=-" : "=") + std::to_string(value) + "\n";
  }
  return body + trailerFor(body) + "\n";
}

bool parseStore(std::string_view text, StoreContent& content, std::string& reason) {
  // The last line is the trailer; everything before it is checked by it.
  if (text.size() < 2 || text.back() != '\n') return refuse(reason, "has no complete last line");
  // The search starts before the final newline, so it finds the one that ends the line above the
  // trailer. Without one, the trailer starts at 0 and the body is empty.
  std::size_t trailer = text.rfind('\n', text.size() - 2);
  trailer = trailer == std::string_view::npos ? 0 : trailer + 1;
  const std::string_view body = text.substr(0, trailer);
  const std::string_view last = text.substr(trailer, text.size() - trailer - 1);
  if (last.substr(0, std::strlen(kTrailerPrefix)) != kTrailerPrefix) {
    return refuse(reason, "has no checksum line");
  }
  if (last != trailerFor(body)) return refuse(reason, "fails its checksum");

  // The checksum holds, so the file is as it was written: a line that cannot be read is that
  // line's fault alone, and the others are kept.
  StoreContent parsed;
  std::size_t pos = 0;
  int number = 0;
  while (pos < body.size()) {
    const std::size_t end = body.find('\n', pos);
    // The body is empty or ends in a newline, so find succeeds for each line.
    const std::string_view line = body.substr(pos, end - pos);
    pos = end + 1;
    if (++number == 1) {
      if (line != kHeader) return refuse(reason, "has an unknown header");
      continue;
    }
    const auto setAside = [&](const char* why) {
      parsed.set_aside.push_back({number, std::string(line), why});
    };
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      setAside("has no '='");
      continue;
    }
    std::string key(line.substr(0, eq));
    const std::string_view value_text = line.substr(eq + 1);
    int value = 0;
    if (!isValidStoreKey(key)) {
      setAside("has a key the file cannot hold");
    } else if (!parseValue(value_text, value)) {
      setAside("has a value that is not an int");
    } else if (parsed.values.count(key) != 0) {
      setAside("repeats a key read before");
    } else {
      // parseValue gives 0 for "-0", so the sign is noted from the text, and before the key is
      // moved away.
      if (value_text == "-0") parsed.negative_zero.insert(key);
      parsed.values.emplace(std::move(key), value);
    }
  }
  // Reached with 0 when the text is a lone trailer that matches an empty body.
  if (number == 0) return refuse(reason, "has no header");
  content = std::move(parsed);
  return true;
}

}  // namespace engine
