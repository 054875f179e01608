// The replay host and the particle runs built to WebAssembly, for the browser tests to run
// under node: the same script must give the same trace as the native program, byte for byte.
//   replay [ARGS] SCRIPT   `hidden-objects replay`, over the browser's asset pack
//   trace-text             the JSON Lines trace on stdin as the text of a golden file
//   particle-hashes        each pinned particle run's hash; status 1 when one differs

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/replay/replay_host.h"
#include "tests/engine/particle_determinism_runs.h"
#include "tests/replays/trace_text.h"

namespace {

const char kUsage[] =
    "usage: replay.js replay [--size WxH] [--store FILE] [--assets DIR] [--fps N] SCRIPT\n"
    "       replay.js trace-text < TRACE\n"
    "       replay.js particle-hashes\n";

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

int printParticleHashes() {
  int status = 0;
  for (const particle_determinism::PinnedRun& run : particle_determinism::pinnedRuns()) {
    const std::string actual =
        particle_determinism::hex(particle_determinism::runAndHash(run.config()));
    const std::string expected = particle_determinism::hex(run.expected);
    std::printf("%s: %s%s\n", run.mode, actual.c_str(),
                actual == expected ? "" : (" (pinned " + expected + ")").c_str());
    if (actual != expected) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "replay") == 0) {
    return replayOverBrowserPack(argc - 2, argv + 2);
  }
  if (argc == 2 && std::strcmp(argv[1], "trace-text") == 0) return printTraceText();
  if (argc == 2 && std::strcmp(argv[1], "particle-hashes") == 0) return printParticleHashes();
  std::fputs(kUsage, stderr);
  return 2;
}
