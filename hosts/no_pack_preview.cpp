// The pack preview's entry point in a build without the SDL backend, whose renderer it draws
// with.

#include <cstdio>

#include "hosts/packpreview/preview_pack_command.h"

int runPreviewPack(int /*argc*/, char** /*argv*/) {
  std::fprintf(stderr, "this build has no SDL backend to draw the pack with\n");
  return 1;
}
