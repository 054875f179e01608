/*
 * Lets fuzz targets run the engine silently and build store text whose checksum matches its body.
 */
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <cstdio>

#include "engine/engine.h"
#include "engine/platform.h"

namespace fuzzing {

namespace {

class DropLines : public engine::LogSink {
 public:
  void write(const std::string&) override {}
};

}  // namespace

void quietEngine() {
  if (engine::installed()) return;
  // Static, so the pointer given to the engine outlives this call.
  static DropLines sink;
  engine::Platform platform;
  platform.log = &sink;
  engine::install(platform, {"", ""});
}

std::string withStoreChecksum(std::string body) {
  const std::uint64_t offset = 14695981039346656037ull, prime = 1099511628211ull;
  std::uint64_t h = offset;
  // Unsigned, so byte 0xff is mixed in as 255, not sign-extended where char is signed.
  for (unsigned char c : body) {
    h ^= c;
    h *= prime;
  }
  char trailer[40];
  std::snprintf(trailer, sizeof trailer, "checksum %016llx\n", static_cast<unsigned long long>(h));
  return body + trailer;
}

}  // namespace fuzzing
