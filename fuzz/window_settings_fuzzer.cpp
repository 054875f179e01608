// The desktop player's window file: a text is accepted only as formatWindowSettings writes
// it, with every value in its range, and a refusal always says why.
#include <string>

#include "fuzz/fuzz_support.h"
#include "hosts/desktop/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::text(data, size);
  desktop::WindowSettings settings;
  std::string reason;
  if (!desktop::parseWindowSettings(text, settings, reason)) {
    if (reason.empty()) fuzzing::broken("a refused file has a reason");
    return 0;
  }
  if (desktop::formatWindowSettings(settings) != text) {
    fuzzing::broken("an accepted file is one the player writes");
  }
  if (settings.width < desktop::kMinWindowSide || settings.width > desktop::kMaxWindowSide ||
      settings.height < desktop::kMinWindowSide || settings.height > desktop::kMaxWindowSide) {
    fuzzing::broken("an accepted size is one --size takes");
  }
  return 0;
}
