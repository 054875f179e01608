// A face's pair kerning read from damaged bytes: every offset is checked, so no input makes
// it read outside the data (the sanitizers see to that), whatever pairs are asked for.
#include <cstdint>

#include "engine/sdl/font_kerning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::sdl::FontKerning kerning(data, size, 0);
  volatile long total = 0;
  for (int left = 0; left < 12; ++left) {
    for (int right = 0; right < 12; ++right) total = total + kerning.adjust(left, right);
  }
  return 0;
}
