/*
 * Reads the mixing rate from a small text file, with a default to fall back on, and sizes the
 * mixer's buffer to suit a rate.
 */
#include "web/mixing_rate.h"

#include <cstdio>

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;
constexpr int kDefaultRate = 44100;

}  // namespace

int packMixingRate(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  char text[16] = {};
  const std::size_t length = file != nullptr ? std::fread(text, 1, sizeof text - 1, file) : 0;
  if (file != nullptr) std::fclose(file);
  // Digits, then at most a line end.
  int rate = 0;
  std::size_t at = 0;
  // Stopping once the rate passes kMaxRate keeps a long run of digits from overflowing the int;
  // the range check then rejects it.
  for (; at < length && text[at] >= '0' && text[at] <= '9' && rate <= kMaxRate; ++at)
    rate = rate * 10 + (text[at] - '0');
  const bool ended = at == length || (at + 1 == length && text[at] == '\n');
  if (at > 0 && ended && rate >= kMinRate && rate <= kMaxRate) return rate;
  std::fprintf(stderr, "web: %s gives no mixing rate from %d to %d Hz; mixing at %d Hz\n", path,
               kMinRate, kMaxRate, kDefaultRate);
  return kDefaultRate;
}

int mixingBufferSamples(int rate) {
  // At 44100, 1024 still doubles, as both sides equal 45158400; 2048 does not, so the result is
  // 2048.
  int samples = 256;
  while (static_cast<long>(samples) * 2 * 22050 <= 1024L * rate) samples *= 2;
  return samples;
}
