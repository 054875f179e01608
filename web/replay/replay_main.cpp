// The replay host built to WebAssembly, for the browser tests to run under node: the same
// script must give the same trace as the native program, byte for byte.
//   replay [ARGS] SCRIPT   `hidden-objects replay`, over the browser's asset pack
//   trace-text             the JSON Lines trace on stdin as the text of a golden file

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/replay/replay_host.h"
#include "tests/replays/trace_text.h"

namespace {

const char kUsage[] =
    "usage: replay.js replay [--size WxH] [--store FILE] [--assets DIR] [--fps N] SCRIPT\n"
    "       replay.js trace-text < TRACE\n";

// The browser's pack unless the arguments name another folder (the last --assets counts).
int replayOverBrowserPack(int argc, char** argv) {
  std::string assets_option = "--assets";
  std::string assets = HO_WEB_ASSET_DIR;
  std::vector<char*> args{assets_option.data(), assets.data()};
  args.insert(args.end(), argv, argv + argc);
  return replay::runReplay(static_cast<int>(args.size()), args.data());
}

int printTraceText() {
  const std::string trace{std::istreambuf_iterator<char>(std::cin), {}};
  std::vector<std::string> lines;
  std::string error;
  if (!traceToText(trace, lines, error)) {
    std::fprintf(stderr, "trace-text: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "replay") == 0) {
    return replayOverBrowserPack(argc - 2, argv + 2);
  }
  if (argc == 2 && std::strcmp(argv[1], "trace-text") == 0) return printTraceText();
  std::fputs(kUsage, stderr);
  return 2;
}
