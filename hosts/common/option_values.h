#pragma once

#include <string>

namespace hosts {

// The values of the hosts' command-line options, in one grammar for every host:
// - a whole number is decimal digits only: no sign, no spaces, nothing after it;
// - a size is two whole numbers joined by a lower-case 'x' ("1280x720").
// A number outside its range, however many digits it has, is refused like any other bad value.
// On failure `error` names the option and says what it takes; the output is left untouched.

struct WholeNumberRange {
  long min = 0;
  long max = 0;
};

struct SizeRange {
  int min_width = 1;
  int min_height = 1;
  int max_width = 16384;
  int max_height = 16384;
};

bool parseWholeNumber(const std::string& option, const std::string& text, WholeNumberRange range,
                      long& out, std::string& error);
bool parseWholeNumber(const std::string& option, const std::string& text, WholeNumberRange range,
                      int& out, std::string& error);

bool parseSize(const std::string& option, const std::string& text, SizeRange range, int& width,
               int& height, std::string& error);

}  // namespace hosts
