// What the desktop player says on stderr as saves fail and work again, and what it counts for
// its exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/flush_report.h"

namespace {

// Failures counts every failed flush, including those that print nothing: true, false, false, true
// gives 2 failures but only one failure line.
struct FlushCase {
  const char* name;
  std::vector<bool> saves;  // each flush's result, in order
  bool last_at_closing;     // the last flush is the one made as the player closes
  std::vector<std::string> lines;
  int failures;
};

// A newline at the end adds no empty last line, so "a\nb\n" gives a and b, and empty text gives no
// lines. A last line without a newline is kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Compared as whole lines, so a change of wording in the report has to be made here too.
const std::string kFailed =
    "hidden-objects play: progress could not be saved; the game keeps it and tries again at the "
    "next save";
const std::string kAgain = "hidden-objects play: progress saved again";
const std::string kLost = "hidden-objects play: could not save progress";

TEST(FlushReport, SaysEachChangeOnceAndPromisesNoRetryWhenClosing) {
  const std::vector<FlushCase> cases = {
      {"saves that work say nothing", {true, true, true}, true, {}, 0},
      {"a run of failures is said once, its end too",
       {true, false, false, true},
       false,
       {kFailed, kAgain},
       2},
      {"failing again after a recovery is said again",
       {false, true, false},
       false,
       {kFailed, kAgain, kFailed},
       2},
      {"the save at closing fails: no retry is promised", {true, false}, true, {kLost}, 1},
      {"still failing at closing: said as lost", {false, false}, true, {kFailed, kLost}, 2},
  };
  for (const FlushCase& c : cases) {
    // A new report for each case, so neither the count nor a run of failures carries over.
    desktop::FlushReport report;
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < c.saves.size(); ++i) {
      // Must come before the last flush, whose message depends on it: in false, false the second
      // failure would otherwise be silent as part of the run.
      if (c.last_at_closing && i + 1 == c.saves.size()) report.closing();
      report.flushed(c.saves[i]);
    }
    // Reading the text also ends the capture, which gtest needs before the next case starts
    // another.
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStderr()), c.lines) << c.name;
    EXPECT_EQ(report.failures(), c.failures) << c.name;
  }
}

}  // namespace
