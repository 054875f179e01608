// The hidden-objects program: `replay` runs a script headless and prints its trace, `play`
// opens the desktop player, `check-pack` says whether the game can use an asset folder,
// `preview-pack` draws every screen with one.

#include <cstdio>
#include <cstring>

#include "hosts/common/standard_descriptors.h"
#include "hosts/desktop.h"
#include "hosts/packcheck/check_pack_command.h"
#include "hosts/packpreview/preview_pack_command.h"
#include "hosts/replay/replay_host.h"

namespace {

void usage(FILE* out) {
  std::fprintf(out,
               "usage: hidden-objects COMMAND [ARGS]\n"
               "commands:\n"
               "  replay [--size WxH] [--store FILE] [--assets DIR] [--fps N] SCRIPT\n"
               "         run a script headless (SCRIPT a file or -), trace on stdout\n"
               "  play [ARGS]  open the desktop player\n"
               "  check-pack DIR [--json] [--target desktop|web|all]\n"
               "         check an asset folder: exit 0 when the game can use it\n"
               "  preview-pack DIR OUT\n"
               "         draw every screen with an asset folder as PNG files in OUT\n");
}

}  // namespace

int main(int argc, char** argv) {
  hosts::openMissingStandardDescriptors();
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "replay") == 0) return replay::runReplay(argc - 2, argv + 2);
  if (std::strcmp(command, "play") == 0) return runPlay(argc - 2, argv + 2);
  if (std::strcmp(command, "check-pack") == 0) return runCheckPack(argc - 2, argv + 2);
  if (std::strcmp(command, "preview-pack") == 0) return runPreviewPack(argc - 2, argv + 2);
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
    usage(stdout);
    return 0;
  }
  std::fprintf(stderr, "hidden-objects: unknown command '%s'\n", command);
  usage(stderr);
  return 2;
}
