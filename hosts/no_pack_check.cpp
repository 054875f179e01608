// The pack checker's entry point in a build without the SDL backend, whose decoders it uses.

#include <cstdio>

#include "hosts/packcheck/check_pack_command.h"

int runCheckPack(int /*argc*/, char** /*argv*/) {
  std::fprintf(stderr, "this build has no SDL backend to decode the pack with\n");
  return 1;
}
