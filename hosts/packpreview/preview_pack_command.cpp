/*
 * Runs the preview-pack command: checks the two folder arguments, has previewPack draw the
 * pictures, then reports. Written paths go to stdout and problems to stderr, so a partly failed
 * run still lists what it made. The exit status is 2 when the arguments or folders cannot be used,
 * 1 when a picture or the list failed, and 0 otherwise.
 */
#include "hosts/packpreview/preview_pack_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/sdl_backend.h"
#include "hosts/common/standard_output.h"
#include "hosts/common/terminal_text.h"
#include "hosts/packpreview/pack_preview.h"

namespace {

constexpr const char* kUsage = "usage: hidden-objects preview-pack DIR OUT\n";

// A lone "/" is kept, so the root stays a path; "pics//" becomes "pics".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// Parsing starts at argv[0], so the caller must pass only what follows the command's name.
int runPreviewPack(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argv[i][0] == '-' || paths.size() == 2) {
      std::fprintf(stderr, "preview-pack: unexpected argument '%s'\n%s",
                   hosts::escapedText(argv[i]).c_str(), kUsage);
      return 2;
    }
    paths.push_back(withoutTrailingSlashes(argv[i]));
  }
  if (paths.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& folder = paths[0];
  const std::string& out = paths[1];
  // Names go to stderr as a terminal can show them; the pictures' list on stdout keeps the
  // paths as they are, for the scripts that read it.
  const std::string shown_folder = hosts::escapedText(folder);
  namespace fs = std::filesystem;
  // Given an error code, the calls below report a file system failure through it instead of
  // throwing.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "preview-pack: '%s' is not a folder\n", shown_folder.c_str());
    return 2;
  }
  // The result is not used: the check after it accepts a folder that already existed and catches
  // one that could not be made.
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    std::fprintf(stderr, "preview-pack: cannot make the folder '%s' for the pictures\n",
                 hosts::escapedText(out).c_str());
    return 2;
  }

  engine::sdl::SdlBackend::returnLargeBlocksToTheSystem();
  const packpreview::PreviewResult result = packpreview::previewPack(folder, out);
  for (const std::string& file : result.written) std::printf("%s\n", file.c_str());
  const bool listed = hosts::standardOutputWritten("preview-pack: the list of pictures");
  for (const std::string& problem : result.problems) {
    std::fprintf(stderr, "preview-pack: %s\n", hosts::escapedText(problem).c_str());
  }
  if (!result.problems.empty()) {
    std::fprintf(stderr,
                 "preview-pack: %zu of the pictures could not be drawn; run check-pack %s\n",
                 result.problems.size(), shown_folder.c_str());
  }
  return listed && result.problems.empty() ? 0 : 1;
}
