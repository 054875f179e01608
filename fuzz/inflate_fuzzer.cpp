// The inflater against zlib: on raw DEFLATE and on zlib streams, both accept the same inputs
// and produce the same bytes (within the output cap both are given).
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/inflate.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kCap = 256 * 1024;

// zlib's answer: true with `out` when the stream ends properly within kCap bytes; `over` when
// the output would pass kCap.
bool zlibInflate(const std::uint8_t* data, std::size_t size, int window_bits,
                 std::vector<std::uint8_t>& out, bool& over) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) return false;
  out.resize(kCap + 1);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  over = out.size() > kCap;
  return result == Z_STREAM_END && !over;
}

void compare(const std::uint8_t* data, std::size_t size, bool zlib_format) {
  std::vector<std::uint8_t> ours;
  std::string error;
  const std::span<const std::uint8_t> in(data, size);
  const bool ours_ok = zlib_format ? engine::decompress(in, ours, kCap, error)
                                   : engine::inflateRaw(in, ours, kCap, error);
  static std::vector<std::uint8_t> theirs;  // kept: a fresh buffer each run is slow
  bool over = false;
  const bool theirs_ok = zlibInflate(data, size, zlib_format ? 15 : -15, theirs, over);
  if (over) return;  // beyond the cap: ours refuses by design
  if (ours_ok != theirs_ok) {
    std::fprintf(stderr, "engine %s (%s), zlib %s\n", ours_ok ? "accepts" : "refuses",
                 error.c_str(), theirs_ok ? "accepts" : "refuses");
    fuzzing::broken("the inflater and zlib disagree on acceptance");
  }
  if (ours_ok && ours != theirs) fuzzing::broken("the inflater and zlib disagree on output");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compare(data, size, false);
  // As a zlib stream too, when it has a zlib header (the engine would take it for one); a
  // preset dictionary is refused by the engine and needs one zlib is not given.
  if (size >= 2 && (data[0] & 0x0f) == 8 && (data[0] >> 4) <= 7 &&
      (data[0] * 256 + data[1]) % 31 == 0 && !(data[1] & 0x20)) {
    compare(data, size, true);
  }
  // The gzip path has no reference here; it must simply never crash.
  std::vector<std::uint8_t> out;
  std::string error;
  engine::decompress(std::span<const std::uint8_t>(data, size), out, kCap, error);
  return 0;
}
