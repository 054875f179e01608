// Writes the game's application icons for the browser's web app manifest: icon-192.png and
// icon-512.png in the folder given as the only argument.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assetgen/app_icon.h"
#include "tools/assetgen/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: app-icons OUTPUT_DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "app-icons: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  assetgen::PackWriter out(argv[1]);
  for (int size : {192, 512}) {
    out.png("icon-" + std::to_string(size) + ".png", assetgen::appIcon(size));
  }
  return out.ok() ? 0 : 1;
}
