// The store file: a file is accepted only as a whole, and what is accepted writes back to a
// file that reads the same. Inputs whose first byte is odd get a correct checksum line added,
// so the lines before it are explored too (a checksum is out of a fuzzer's reach).
#include <map>
#include <string>

#include "engine/store_file.h"
#include "fuzz/fuzz_support.h"

namespace {

// `body` with the trailer serializeStore would end it with: the FNV-1a checksum of the body,
// worked out here from the file format.
std::string withChecksum(std::string body) {
  const std::uint64_t offset = 14695981039346656037ull, prime = 1099511628211ull;
  std::uint64_t h = offset;
  for (unsigned char c : body) {
    h ^= c;
    h *= prime;
  }
  char trailer[40];
  std::snprintf(trailer, sizeof trailer, "checksum %016llx\n", static_cast<unsigned long long>(h));
  return body + trailer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(fuzzing::text(data + 1, size - 1));
  if (data[0] & 1) text = withChecksum(std::move(text));
  std::map<std::string, int> values;
  std::string reason;
  if (!engine::parseStore(text, values, reason)) {
    if (!values.empty()) fuzzing::broken("a refused file gives no values");
    if (reason.empty()) fuzzing::broken("a refusal says why");
    return 0;
  }
  for (const auto& [key, value] : values) {
    if (!engine::isValidStoreKey(key)) fuzzing::broken("every key read is one the file can hold");
  }
  std::map<std::string, int> again;
  if (!engine::parseStore(engine::serializeStore(values), again, reason) || again != values) {
    fuzzing::broken("what was read writes back to a file that reads the same");
  }
  return 0;
}
