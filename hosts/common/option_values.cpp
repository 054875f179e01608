/*
 * Reads option text as whole numbers or WxH sizes, and on failure builds a message with the
 * option, the limits and the rejected text. Every parser ends in one digit reader that writes its
 * output only on success. Callers therefore keep their old values after a refusal, and the error
 * string is left alone after a success.
 */
#include "hosts/common/option_values.h"

#include <climits>
#include <cstdio>

namespace hosts {

namespace {

// Digits only, within [min, max]. Reading stops at the first digit that would not fit in a
// long, so no number overflows however long it is.
bool readWholeNumber(const std::string& text, WholeNumberRange range, long& out) {
  if (text.empty()) return false;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. With a 64-bit long,
    // 922337203685477580 may still take a 7, which gives LONG_MAX, but not an 8.
    if (value > (LONG_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (value < range.min || value > range.max) return false;
  out = value;
  return true;
}

std::string numberRangeText(WholeNumberRange range) {
  char text[64];
  // A maximum of LONG_MAX means no upper limit, so the message leaves it out.
  if (range.max == LONG_MAX) {
    std::snprintf(text, sizeof text, "%ld or more", range.min);
  } else {
    std::snprintf(text, sizeof text, "from %ld to %ld", range.min, range.max);
  }
  return text;
}

}  // namespace

bool parseWholeNumber(const std::string& option, const std::string& text, WholeNumberRange range,
                      long& out, std::string& error) {
  if (readWholeNumber(text, range, out)) return true;
  error = option + " takes a whole number " + numberRangeText(range) + ", not '" + text + "'";
  return false;
}

bool parseWholeNumber(const std::string& option, const std::string& text, WholeNumberRange range,
                      int& out, std::string& error) {
  // Narrowing the range first makes the later cast lossless, and the error message then shows the
  // limits that really apply.
  if (range.min < INT_MIN) range.min = INT_MIN;
  if (range.max > INT_MAX) range.max = INT_MAX;
  long value = 0;
  if (!parseWholeNumber(option, text, range, value, error)) return false;
  out = static_cast<int>(value);
  return true;
}

bool parseSize(const std::string& option, const std::string& text, SizeRange range, int& width,
               int& height, std::string& error) {
  const std::size_t x = text.find('x');
  long w = 0;
  long h = 0;
  // Both halves are read into locals, so a good width with a bad height, as in "640x", changes
  // neither output.
  if (x != std::string::npos &&
      readWholeNumber(text.substr(0, x), {range.min_width, range.max_width}, w) &&
      readWholeNumber(text.substr(x + 1), {range.min_height, range.max_height}, h)) {
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  char limits[96];
  std::snprintf(limits, sizeof limits, "from %dx%d to %dx%d", range.min_width, range.min_height,
                range.max_width, range.max_height);
  error = option + " takes WxH with whole numbers " + limits + ", not '" + text + "'";
  return false;
}

}  // namespace hosts
