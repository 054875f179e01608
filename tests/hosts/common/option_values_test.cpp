// The hosts' option values: one grammar for whole numbers and WxH sizes, errors that name the
// option, and nothing written on a refusal.

#include "hosts/common/option_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "hosts/common/frame_step.h"

namespace {

struct SizeCase {
  const char* text;
  bool ok;
  int width = 0;
  int height = 0;
};

TEST(OptionValues, SizesAreDigitsJoinedByXWithinTheirRange) {
  const hosts::SizeRange range{64, 48, 16384, 16384};
  const SizeCase cases[] = {
      {"1280x720", true, 1280, 720},
      {"64x48", true, 64, 48},
      {"16384x16384", true, 16384, 16384},
      {"01280x0720", true, 1280, 720},
      // Signs, spaces and other characters are not digits.
      {"+1280x+720", false},
      {"-5x9", false},
      {" 1280x720", false},
      {"1280x720 ", false},
      {"1280 x 720", false},
      {"1280X720", false},
      {"1280x720x3", false},
      {"12a0x720", false},
      {"1280.0x720", false},
      {"1280", false},
      {"1280x", false},
      {"x720", false},
      {"", false},
      // Out of range, including numbers far too long for any integer type.
      {"63x48", false},
      {"64x47", false},
      {"16385x768", false},
      {"4294967360x768", false},
      {"1024x18446744073709551616768", false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.text);
    int width = -1;
    int height = -1;
    std::string error;
    EXPECT_EQ(hosts::parseSize("--size", c.text, range, width, height, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_EQ(width, -1);
      EXPECT_EQ(height, -1);
      EXPECT_EQ(error, "--size takes WxH with whole numbers from 64x48 to 16384x16384, not '" +
                           std::string(c.text) + "'");
    }
  }
}

struct NumberCase {
  const char* text;
  bool ok;
  long value = 0;
};

TEST(OptionValues, WholeNumbersAreDigitsOnlyWithinTheirRange) {
  const NumberCase cases[] = {
      {"60", true, 60}, {"1", true, 1},  {"1000", true, 1000},
      {"007", true, 7}, {"0", false},    {"1001", false},
      {"+5", false},    {"-1", false},   {"5.0", false},
      {"1e3", false},   {" 5", false},   {"5 ", false},
      {"", false},      {"0x10", false}, {"99999999999999999999999", false},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    int value = -1;
    std::string error;
    EXPECT_EQ(hosts::parseWholeNumber("--fps", c.text, {1, 1000}, value, error), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : -1);
    if (!c.ok) {
      EXPECT_EQ(error,
                "--fps takes a whole number from 1 to 1000, not '" + std::string(c.text) + "'");
    }
  }
}

TEST(OptionValues, TheLargestLongIsReadAndOneMoreIsRefused) {
  long value = -1;
  std::string error;
  ASSERT_TRUE(
      hosts::parseWholeNumber("--frames", "9223372036854775807", {0, LONG_MAX}, value, error));
  EXPECT_EQ(value, LONG_MAX);
  EXPECT_FALSE(
      hosts::parseWholeNumber("--frames", "9223372036854775808", {0, LONG_MAX}, value, error));
  EXPECT_EQ(value, LONG_MAX);
  EXPECT_EQ(error, "--frames takes a whole number 0 or more, not '9223372036854775808'");
  // An int option refuses what does not fit an int, whatever range it asks for.
  int small = -1;
  EXPECT_FALSE(hosts::parseWholeNumber("--n", "2147483648", {0, LONG_MAX}, small, error));
  EXPECT_EQ(small, -1);
}

TEST(FrameStep, AFrameAdvancesByTheElapsedTimeUpToATenthOfASecondPastAPlannedSleep) {
  const double never = std::numeric_limits<double>::infinity();
  const struct {
    double elapsed;
    double idle;  // how long nothing was due when the last frame ended
    double step;
  } cases[] = {{0, 0, 0},      {1.0 / 60, 0, 1.0 / 60}, {0.1, 0, 0.1}, {0.25, 0, 0.1}, {30, 0, 0.1},
               {-0.5, 0, 0},   {1.003, 1, 1.003},  // woke late
               {0.4, 1, 0.4},                      // woken by input
               {6, 1, 1.1},                        // a stall past the sleep
               {30, never, 30}};                   // nothing was pending
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(hosts::frameStep(c.elapsed, c.idle), c.step) << c.elapsed << " " << c.idle;
  }
}

}  // namespace
