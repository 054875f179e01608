// Image headers: any bytes give a size within the cap, a refusal for size, or unreadable.
#include "engine/image_header.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Size claimed;
  const engine::ImageRead read =
      engine::readImageHeader(std::span<const std::uint8_t>(data, size), claimed);
  const float cap = static_cast<float>(engine::kMaxImageSide);
  const bool fits =
      claimed.width >= 1 && claimed.height >= 1 && claimed.width <= cap && claimed.height <= cap;
  if (read == engine::ImageRead::Ok && !fits) fuzzing::broken("an accepted size is within the cap");
  if (read == engine::ImageRead::TooLarge && fits)
    fuzzing::broken("a refused size is over the cap");
  return 0;
}
