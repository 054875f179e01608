// Whole plays through the replay host: from the title into level 1, every level lost once
// and then completed, moving on by the next-level button, and a level lost on time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/replay_runner.h"

namespace {

struct Trace {
  int status = -1;
  std::vector<std::string> lines;

  int count(const std::string& part) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // The index of the first line at or after `from` that contains `part`, or -1.
  int find(const std::string& part, int from = 0) const {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
      if (lines[i].find(part) != std::string::npos) return i;
    }
    return -1;
  }
};

Trace replay(const std::vector<std::string>& script) {
  const testing_world::ReplayRun run = testing_world::runReplay(script);
  return {run.status, run.lines()};
}

// Title, then the first card of the level select screen: level 1 is running.
std::vector<std::string> intoLevelOne() {
  return {"wait 2", "tap-node play_item", "wait 1.5", "tap-node level_cards[0]", "wait 1.5"};
}

// Each level: five misses in the empty strip above every hidden object make -25 and a game
// over; restart; the ten objects in order; then the next level.
std::vector<std::string> allLevelsLostThenWon() {
  std::vector<std::string> script = intoLevelOne();
  for (int n = 1; n <= 10; ++n) {
    for (int i = 0; i < 5; ++i) script.push_back("tap-design 512 740");
    script.insert(script.end(), {"wait 1", "tap-node go_restart_item", "wait 1.5"});
    for (int k = 0; k < 10; ++k)
      script.push_back("tap-node hidden_objects[" + std::to_string(k) + "]");
    script.push_back("wait 1");
    if (n < 10) script.insert(script.end(), {"tap-node lc_next_item", "wait 1.5"});
  }
  script.push_back("dump");
  return script;
}

class LevelReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_world::replayProgramBuilt()) GTEST_SKIP() << "this build has no replay program";
  }
};

TEST_F(LevelReplay, EveryLevelIsLostAndThenCompleted) {
  const Trace trace = replay(allLevelsLostThenWon());
  ASSERT_EQ(trace.status, 0);
  EXPECT_EQ(trace.count("\"file\":\"Level fail.mp3\""), 10);
  EXPECT_EQ(trace.count("\"file\":\"Level complete.mp3\""), 10);
  int at = 0;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    const std::string name = "\"name\":\"Level_" + std::to_string(n) + "\"";
    // Entered, lost, restarted, completed with its store writes in their order.
    at = trace.find(name, at);
    ASSERT_GE(at, 0);
    const int lost = trace.find("Level fail.mp3", at);
    const int restarted = trace.find(name, lost);
    ASSERT_GT(lost, at);
    ASSERT_GT(restarted, lost);
    const int complete = trace.find("Level complete.mp3", restarted);
    ASSERT_GT(complete, restarted);
    const std::string score_key =
        "\"key\":\"get_LVL" + std::to_string(n) + "_SCORE\",\"value\":100";
    const int best = trace.find(score_key, complete);
    ASSERT_GT(best, complete);
    if (n < 10) {
      const std::string unlock_key =
          "\"key\":\"get_LVL" + std::to_string(n + 1) + "_UNLOCK\",\"value\":1";
      const int unlock = trace.find(unlock_key, complete);
      EXPECT_GT(unlock, complete);
      EXPECT_LT(unlock, best);
    }
    if (n >= 2 && n <= 9) {
      const int hint = trace.find("\"key\":\"get_Hints\",\"value\":" + std::to_string(n - 1), at);
      EXPECT_GT(hint, restarted);
      EXPECT_LT(hint, complete);
    }
    at = best;
  }
  EXPECT_EQ(trace.count("get_LVL11"), 0);
  ASSERT_FALSE(trace.lines.empty());
  const std::string& dump = trace.lines.back();
  EXPECT_NE(dump.find("\"scene\":\"Level_10\""), std::string::npos);
  EXPECT_NE(dump.find("\"HINTS\":8"), std::string::npos);
  EXPECT_NE(dump.find("\"LVL10_UNLOCK\":1"), std::string::npos);
  EXPECT_NE(dump.find("\"LVL10_SCORE\":100"), std::string::npos);
  // Two runs of the same script print the same trace.
  EXPECT_EQ(replay(allLevelsLostThenWon()).lines, trace.lines);
}

TEST_F(LevelReplay, TheClockRunsOutAfterTwoMinutes) {
  std::vector<std::string> script = intoLevelOne();
  script.insert(script.end(), {"wait 118.3", "dump", "wait 0.4", "dump"});
  const Trace trace = replay(script);
  ASSERT_EQ(trace.status, 0);
  const int first_dump = trace.find("\"type\":\"dump\"");
  const int second_dump = trace.find("\"type\":\"dump\"", first_dump + 1);
  ASSERT_GE(first_dump, 0);
  ASSERT_GT(second_dump, first_dump);
  const std::string& before = trace.lines[first_dump];
  const std::string& after = trace.lines[second_dump];
  EXPECT_GT(trace.find("Level fail.mp3"), first_dump);
  EXPECT_NE(before.find("\"time_left\":1,"), std::string::npos);
  EXPECT_NE(after.find("\"time_left\":0,"), std::string::npos);
  EXPECT_EQ(trace.count("\"file\":\"Level fail.mp3\""), 1);
  EXPECT_EQ(trace.count("get_LVL1_SCORE"), 0);
}

}  // namespace
