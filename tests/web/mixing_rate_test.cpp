// The mixing rate the page reads from the pack's first part: a number of Hz alone, from 8 to
// 48 kHz; anything else gives 44.1 kHz and one console line. And the mixer's buffer at it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "web/mixing_rate.h"

namespace {

TEST(PackMixingRate, TakesAWholeNumberInRangeAndFallsBackTo44100WithOneLine) {
  struct Case {
    std::optional<std::string> file;  // none: no file
    int rate;                         // 0: it falls back to 44100, with a line
  } cases[] = {
      {"22050\n", 22050}, {"48000\n", 48000},
      {"8000", 8000},     {"44100\n", 44100},
      {std::nullopt, 0},  {"", 0},
      {"fast\n", 0},      {"96000\n", 0},
      {"7999\n", 0},      {"22050 Hz\n", 0},
      {"22050\n\n", 0},   {"-22050\n", 0},
      {"\n22050\n", 0},   {"99999999999999999999\n", 0},
  };
  for (const Case& c : cases) {
    testing_world::TempDir dir;
    const std::string path = dir.file(".mixing-rate");
    if (c.file) dir.write(".mixing-rate", *c.file);
    const std::string shown = c.file ? "'" + *c.file + "'" : "no file";
    testing::internal::CaptureStderr();
    EXPECT_EQ(packMixingRate(path.c_str()), c.rate != 0 ? c.rate : 44100) << shown;
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.rate != 0) {
      EXPECT_EQ(said, "") << shown;
    } else {
      EXPECT_NE(said.find(path), std::string::npos) << shown << ": " << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << shown << ": " << said;
    }
  }
}

TEST(MixingBufferSamples, LastsNoLongerThan1024SamplesAt22050) {
  const std::pair<int, int> cases[] = {{8000, 256},   {11025, 512},  {22050, 1024},
                                       {32000, 1024}, {44100, 2048}, {48000, 2048}};
  for (const auto& [rate, samples] : cases) EXPECT_EQ(mixingBufferSamples(rate), samples) << rate;
}

}  // namespace
