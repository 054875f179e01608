// random_play [--seed N] [--events N] [--failure-dir DIR] [--expect-deep]
// Plays the game at random through the replay host and checks every dump against the rules
// of play. With --expect-deep the run goes on past N events until it has entered every screen
// and seen every ending of a level (at most 4 N events). Exit status 0 when every rule held,
// 1 when one broke (the failing session is kept in DIR to be replayed) or the run stayed
// shallow, 2 for bad arguments.
#include <climits>
#include <cstdio>
#include <string>

#include "hosts/common/option_values.h"
#include "tests/random_play/random_play_run.h"

int main(int argc, char** argv) {
  random_play::RunSettings settings;
  settings.asset_root = HO_ASSET_DIR;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    long value = 0;
    if (arg == "--seed" && has_value) {
      if (!hosts::parseWholeNumber(arg, argv[++i], {0, LONG_MAX}, value, error)) break;
      settings.seed = static_cast<std::uint64_t>(value);
    } else if (arg == "--events" && has_value) {
      if (!hosts::parseWholeNumber(arg, argv[++i], {1, LONG_MAX}, value, error)) break;
      settings.events = value;
    } else if (arg == "--failure-dir" && has_value) {
      settings.failure_dir = argv[++i];
    } else if (arg == "--expect-deep") {
      settings.until_deep = true;
    } else {
      error = "unknown or incomplete argument '" + arg + "'";
      break;
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr,
                 "random_play: %s\nusage: random_play [--seed N] [--events N] "
                 "[--failure-dir DIR] [--expect-deep]\n",
                 error.c_str());
    return 2;
  }

  const random_play::RunReport report = random_play::runRandomPlay(settings);
  std::fputs(random_play::summary(settings, report).c_str(), stdout);
  if (!report.ok) {
    std::fprintf(stdout, "BROKEN after %lld events:\n", report.events);
    for (const std::string& line : report.broken) std::fprintf(stdout, "  %s\n", line.c_str());
    std::fprintf(stdout, "%s\n", report.failure.c_str());
    return 1;
  }
  std::string missing;
  if (settings.until_deep && !random_play::reachedEverywhere(report.tally, missing)) {
    std::fprintf(stdout, "SHALLOW: the run never reached%s\n", missing.c_str());
    return 1;
  }
  return 0;
}
