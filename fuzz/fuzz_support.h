#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzing {

// Installs the engine once with a log sink that drops every line, so the parsers' one log line
// per refusal costs nothing and prints nothing.
void quietEngine();

// `body` with the trailer line a store file ends with: the FNV-1a checksum of the body,
// worked out here from the file format, so that fuzzed lines get past the checksum.
std::string withStoreChecksum(std::string body);

// The fuzzer's input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property of the code under test that failed: reported like a crash, so the input is kept.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
