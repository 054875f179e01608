// The settings file: a found value is one line's non-empty text after "ad_unit_id=".
#include <string>

#include "fuzz/fuzz_support.h"
#include "screens/level/ad_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::text(data, size);
  std::string value;
  if (!screens::findSetting(text, screens::kAdUnitIdKey, value)) return 0;
  if (value.empty() || value.find('\n') != std::string::npos) {
    fuzzing::broken("a value is non-empty text within one line");
  }
  if (text.find(std::string(screens::kAdUnitIdKey) + "=" + value) == std::string_view::npos) {
    fuzzing::broken("a value is taken as written");
  }
  return 0;
}
