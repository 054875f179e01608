/*
 * Encodes pictures and writes named files, with png and text both ending in bytes. A file is
 * counted and its name recorded only after it has closed without error.
 */
#include "tools/assetgen/files.h"

#include <cstdio>

#include "tools/assetgen/png_encoder.h"

namespace assetgen {

bool PackWriter::png(const std::string& name, const Canvas& canvas) {
  const std::vector<std::uint8_t> file = encodePng(canvas);
  if (file.empty()) {
    std::fprintf(stderr, "assetgen: cannot encode %s\n", name.c_str());
    ok_ = false;
    return false;
  }
  return bytes(name, file);
}

bool PackWriter::bytes(const std::string& name, const std::vector<std::uint8_t>& data) {
  std::FILE* f = std::fopen(path(name).c_str(), "wb");
  // A failed open skips the write, and a short write counts as failure. Empty data still makes an
  // empty file.
  bool good = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Buffered data reaches the file when it is closed, and can fail there (a full disk).
  if (f && std::fclose(f) != 0) good = false;
  if (!good) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
    ok_ = false;
    return false;
  }
  ++written_;
  names_.insert(name);
  return true;
}

bool PackWriter::text(const std::string& name, const std::string& data) {
  return bytes(name, std::vector<std::uint8_t>(data.begin(), data.end()));
}

}  // namespace assetgen
