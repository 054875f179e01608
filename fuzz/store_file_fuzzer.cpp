// The store file: a file is accepted only as a whole, its lines that cannot be read are set
// aside, and what is read writes back to a file that reads the same with nothing set aside.
// Inputs whose first byte is odd get a correct checksum line added, so the lines before it are
// explored too (a checksum is out of a fuzzer's reach).
#include <map>
#include <string>

#include "engine/store_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(fuzzing::text(data + 1, size - 1));
  if (data[0] & 1) text = fuzzing::withStoreChecksum(std::move(text));
  engine::StoreContent content;
  content.values["untouched"] = 1;
  std::string reason;
  if (!engine::parseStore(text, content, reason)) {
    if (content.values.size() != 1 || !content.set_aside.empty()) {
      fuzzing::broken("a refused file leaves the content as it was");
    }
    if (reason.empty()) fuzzing::broken("a refusal says why");
    return 0;
  }
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  // The header and the trailer, then one line for each key read or set aside.
  if (content.values.size() + content.set_aside.size() + 2 != lines) {
    fuzzing::broken("every line is read or set aside");
  }
  for (const auto& [key, value] : content.values) {
    if (!engine::isValidStoreKey(key)) fuzzing::broken("every key read is one the file can hold");
  }
  for (const std::string& key : content.negative_zero) {
    if (content.values.count(key) == 0 || content.values.at(key) != 0) {
      fuzzing::broken("a key written -0 holds 0");
    }
  }
  const std::string written = engine::serializeStore(content.values, content.negative_zero);
  engine::StoreContent again;
  if (!engine::parseStore(written, again, reason) || again.values != content.values ||
      again.negative_zero != content.negative_zero || !again.set_aside.empty()) {
    fuzzing::broken("what was read writes back to a file that reads the same");
  }
  return 0;
}
