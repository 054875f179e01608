// Property lists: any input is parsed or refused with a reason, within the depth and size caps.
#include <string>

#include "engine/plist.h"
#include "fuzz/fuzz_support.h"

namespace {

// Counts containers only: a number is 0, an empty array 1, and a dict holding an array of numbers
// 2. The recursion goes as deep as the parser let the input nest.
int depthOf(const engine::PlistValue& v) {
  int deepest = 0;
  for (const engine::PlistValue& item : v.items) {
    const int d = depthOf(item);
    if (d > deepest) deepest = d;
  }
  const bool container =
      v.kind == engine::PlistValue::Kind::Array || v.kind == engine::PlistValue::Kind::Dict;
  return deepest + (container ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::quietEngine();
  engine::PlistValue value;
  std::string error;
  if (!engine::parsePlist(fuzzing::text(data, size), value, error)) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (error.rfind("line ", 0) != 0) fuzzing::broken("a refusal names its line");
    return 0;
  }
  if (depthOf(value) > engine::kPlistMaxDepth) fuzzing::broken("nesting beyond the cap");
  // Only a dict is compared, because an array fills items without keys.
  if (value.kind == engine::PlistValue::Kind::Dict && value.keys.size() != value.items.size()) {
    fuzzing::broken("a dict's keys and values pair up");
  }
  return 0;
}
