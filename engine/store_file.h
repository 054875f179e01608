#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The key-value store's file format: a header line, one `key=value` line per key in key order
// (values are decimal ints without leading zeros), and a trailer line with an FNV-1a checksum
// of everything before it, so that a torn or garbage file is recognised.

// True for a key the format can hold: printable text without '='.
bool isValidStoreKey(std::string_view key);

std::string serializeStore(const std::map<std::string, int>& values);

// Reads a whole file's text; false with `reason` ("fails its checksum", ...) when it is not a
// file serializeStore could have written. `values` is only changed on success.
bool parseStore(std::string_view text, std::map<std::string, int>& values, std::string& reason);

}  // namespace engine
