/*
 * Turns the command line into ReplayOptions, stopping at the first mistake with a message for the
 * user. Options and the single script name may come in any order, and a repeated option overrides
 * the earlier one. On failure the output may be partly filled, so callers must not use it.
 */
#include "hosts/replay_options.h"

#include <cstdlib>
#include <string>

namespace {

constexpr long kMaxSide = 16384;
constexpr long kMaxFps = 1000;

bool parseInt(const std::string& text, long low, long high, int& out) {
  // Digits only: signs, spaces and fractions are refused. With at most six characters strtol
  // cannot overflow, though leading zeros count, so 0000060 is refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  if (text.size() > 6) return false;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // For 1024x768 the parts are 1024 and 768. A second x lands in the height part and fails the
  // digit test, as does a missing side.
  return parseInt(text.substr(0, x), 1, kMaxSide, width) &&
         parseInt(text.substr(x + 1), 1, kMaxSide, height);
}

}  // namespace

bool parseReplayOptions(int argc, char** argv, ReplayOptions& out, std::string& error) {
  out = ReplayOptions{};
  bool have_script = false;
  // Counting starts at 0, so argv must not include the program name.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value =
        arg == "--size" || arg == "--store" || arg == "--assets" || arg == "--fps";
    if (takes_value) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      // The next argument is taken as the value whatever it looks like, even if it starts with a
      // dash.
      const std::string value = argv[++i];
      if (arg == "--size" && !parseSize(value, out.width, out.height)) {
        error = "--size takes WxH with whole numbers from 1 to 16384, not '" + value + "'";
        return false;
      }
      if (arg == "--fps" && !parseInt(value, 1, kMaxFps, out.fps)) {
        error = "--fps takes a whole number from 1 to 1000, not '" + value + "'";
        return false;
      }
      if ((arg == "--store" || arg == "--assets") && value.empty()) {
        error = arg + " needs a value";
        return false;
      }
      if (arg == "--store") out.store = value;
      if (arg == "--assets") out.assets = value;
      continue;
    }
    // A lone dash has length 1 and passes through as the script name for standard input.
    if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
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
