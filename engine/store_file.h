#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The key-value store's file format: a header line, one `key=value` line per key in key order
// (values are decimal ints without leading zeros), and a trailer line with an FNV-1a checksum
// of everything before it, so that a torn or garbage file is recognised.

// True for a key the format can hold: printable text without '='.
bool isValidStoreKey(std::string_view key);

// A line of a whole, checksummed file that could not be read: its number in the file (the
// header is line 1), its text and why it was set aside.
struct SetAsideLine {
  int number = 0;
  std::string text;
  std::string reason;
};

// What a file holds: its values, the keys whose value was written "-0" (so they are written
// back as they were), and the lines it could not read.
struct StoreContent {
  std::map<std::string, int> values;
  std::set<std::string> negative_zero;
  std::vector<SetAsideLine> set_aside;
};

// `negative_zero` names keys to write as "-0" while their value is 0.
std::string serializeStore(const std::map<std::string, int>& values,
                           const std::set<std::string>& negative_zero = {});

// Reads a whole file's text. A file that is not whole (torn, no checksum, a checksum that does
// not match, an unknown header) is refused: false with `reason` ("fails its checksum", ...),
// and `content` is left as it was. In a whole file, each line that does not hold a key and an
// int (a value out of range, a key repeated) is set aside and every other line is read.
bool parseStore(std::string_view text, StoreContent& content, std::string& reason);

}  // namespace engine
