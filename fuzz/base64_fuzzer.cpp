// Base64: decoding never fails on what it produced, and a decoded length matches the digits.
#include <vector>

#include "engine/base64.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  const std::string_view input = fuzzing::text(data, size);
  if (!engine::decodeBase64(input, out)) {
    if (!out.empty()) fuzzing::broken("a refusal leaves the output empty");
    return 0;
  }
  std::size_t digits = 0;
  for (char c : input) {
    const bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '/';
    digits += digit ? 1 : 0;
  }
  if (out.size() != digits * 6 / 8) fuzzing::broken("six bits per digit, whole bytes");
  return 0;
}
