// Host options: the replay host's command line (NUL-separated arguments) parses only into
// values within their ranges, and the shared grammar of whole numbers and sizes agrees with a
// plain reference reading of the digits.
#include <climits>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/common/option_values.h"
#include "hosts/replay/replay_options.h"

namespace {

using replay::parseReplayOptions;
using replay::ReplayOptions;

// The reference: decimal digits only, compared with the range as digit strings.
bool referenceWholeNumber(const std::string& text, long max, long& out) {
  // Signs, spaces and empty text are refused here, so the steps below see at least one digit and
  // nothing else.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // Leading zeros must go before lengths are compared: "007" becomes "7" and "000" becomes "0".
  const std::size_t first = text.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : text.substr(first);
  const std::string limit = std::to_string(max);
  // Without leading zeros the longer number is the larger, and equal lengths order as text. With a
  // maximum of 16384, "9999" passes as shorter, "16385" fails as greater and "100000" fails as
  // longer. What passes is at most max, so std::stol cannot overflow.
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
    return false;
  out = std::stol(digits);
  return true;
}

void checkWholeNumber(const std::string& text) {
  // No accepted text can give -1, since the range starts at 0, so a write during a refusal shows
  // up.
  long value = -1;
  std::string error;
  const bool ok = hosts::parseWholeNumber("--n", text, {0, LONG_MAX}, value, error);
  long expected = -1;
  if (ok != referenceWholeNumber(text, LONG_MAX, expected))
    fuzzing::broken("whole numbers: accepted as the reference accepts");
  if (ok && value != expected) fuzzing::broken("whole numbers: the value of the digits");
  if (!ok && (value != -1 || error.empty())) fuzzing::broken("a refusal says why, writes nothing");
}

void checkSize(const std::string& text) {
  // The two minimums differ, so 64x48 is accepted and 48x64 is not.
  const hosts::SizeRange range{64, 48, 16384, 16384};
  int width = -1;
  int height = -1;
  std::string error;
  const bool ok = hosts::parseSize("--size", text, range, width, height, error);
  const std::size_t x = text.find('x');
  long w = 0;
  long h = 0;
  // The split is at the first x: "64x48x1" leaves "48x1", which is not all digits. The npos test
  // must come first, because npos + 1 wraps to 0 and the whole text would be read as the height.
  const bool expected = x != std::string::npos &&
                        referenceWholeNumber(text.substr(0, x), range.max_width, w) &&
                        referenceWholeNumber(text.substr(x + 1), range.max_height, h) &&
                        w >= range.min_width && h >= range.min_height;
  if (ok != expected) fuzzing::broken("sizes: accepted as the reference accepts");
  if (ok && (width != w || height != h)) fuzzing::broken("sizes: the values of the digits");
  if (!ok && (width != -1 || height != -1)) fuzzing::broken("a refused size writes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Starting with one empty argument keeps back() valid and makes empty input a single empty
  // argument. Each NUL opens another, so a trailing NUL adds an empty one at the end.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  for (const std::string& arg : args) {
    checkWholeNumber(arg);
    checkSize(arg);
  }

  // These pointers lead into the strings of args, so args must not grow or change while argv is in
  // use.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ReplayOptions options;
  std::string error;
  if (!parseReplayOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
    if (error.empty()) fuzzing::broken("a refused command line says why");
    return 0;
  }
  if (options.width < 1 || options.width > 16384 || options.height < 1 || options.height > 16384 ||
      options.fps < 1 || options.fps > 1000) {
    fuzzing::broken("options within their ranges");
  }
  if (options.script.empty()) fuzzing::broken("an accepted command line names a script");
  return 0;
}
