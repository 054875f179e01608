/*
 * Turns the arguments after "replay" into a ReplayOptions, stopping at the first bad one. Options
 * and the single SCRIPT may come in any order, and a repeated option keeps its last value. Whether
 * the named paths exist is left to the caller.
 */
#include "hosts/replay/replay_options.h"

#include <string>

#include "hosts/common/option_values.h"

namespace replay {

namespace {

constexpr hosts::SizeRange kSizes{1, 1, 16384, 16384};
// The minimum of 1 keeps the session's frame time, 1 / fps, finite.
constexpr hosts::WholeNumberRange kFps{1, 1000};

}  // namespace

bool parseReplayOptions(int argc, char** argv, ReplayOptions& out, std::string& error) {
  out = ReplayOptions{};
  bool have_script = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value =
        arg == "--size" || arg == "--store" || arg == "--assets" || arg == "--fps";
    if (takes_value) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      // The next word is the value whatever it looks like: "--store -x" sets the store to "-x".
      const std::string value = argv[++i];
      if (arg == "--size" && !hosts::parseSize(arg, value, kSizes, out.width, out.height, error))
        return false;
      if (arg == "--fps" && !hosts::parseWholeNumber(arg, value, kFps, out.fps, error))
        return false;
      if ((arg == "--store" || arg == "--assets") && value.empty()) {
        error = arg + " needs a value";
        return false;
      }
      if (arg == "--store") out.store = value;
      if (arg == "--assets") out.assets = value;
      continue;
    }
    // A lone "-" has size 1, so it passes on to become the script.
    if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
      return false;
    }
    if (arg.empty()) {
      error = "SCRIPT may not be empty (a file, or - for standard input)";
      return false;
    }
    if (have_script) {
      error = "only one SCRIPT may be given";
      return false;
    }
    out.script = arg;
    have_script = true;
  }
  if (!have_script) {
    error = "no SCRIPT given (a file, or - for standard input)";
    return false;
  }
  return true;
}

}  // namespace replay
