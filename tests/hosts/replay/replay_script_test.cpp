// The replay script's checks: frame caps that hold at any frame rate, points on the view only,
// and bounded lines and scripts.

#include "hosts/replay/replay_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using replay::kMaxFramesPerCommand;
using replay::kMaxScriptBytes;
using replay::kMaxScriptLineBytes;
using replay::parseReplayLine;
using replay::parseReplayScript;
using replay::readReplayScript;
using replay::ReplayCommand;
using replay::ReplayScriptError;
using replay::ReplayScriptSettings;
using replay::replayViewPoint;
using replay::ScriptRead;

// frames is compared only when ok is true, so the refused cases leave it at 0.
struct LineCase {
  const char* line;
  int fps;
  bool ok;
  long long frames = 0;  // for accepted waits and frame runs
};

TEST(ReplayScript, WaitsAndFrameRunsAreCappedInFramesAtEveryFrameRate) {
  // Both sides of the cap are tried: 86400 s at 60 a second and 5184 s at 1000 a second both come
  // to 5184000 frames, while 86400.01 s at 60 comes to 5184000.6 and is refused. A wait under half
  // a frame, such as 0.0083 s at 60 (0.498 frames), is accepted as 0 frames.
  const LineCase cases[] = {
      {"wait 86400", 60, true, kMaxFramesPerCommand},
      {"wait 86400.01", 60, false},
      {"frames 5184000", 60, true, kMaxFramesPerCommand},
      {"frames 5184001", 60, false},
      {"frames 5184000", 1000, true, kMaxFramesPerCommand},
      // A day of seconds is twenty minutes of frames at 1000 a second: refused.
      {"wait 86400", 1000, false},
      {"wait 5184", 1000, true, kMaxFramesPerCommand},
      {"wait 5184.001", 1000, false},
      {"wait 1e300", 1, false},
      {"wait 0.5", 1000, true, 500},
      {"wait 0.0083", 60, true, 0},
      {"wait 0", 60, true, 0},
      {"wait -0.1", 60, false},
      {"frames 99999999999999999999999", 60, false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " at fps " + std::to_string(c.fps));
    ReplayScriptSettings settings;
    settings.fps = c.fps;
    ReplayCommand command;
    bool has_command = false;
    std::string error;
    // The parser is handed the line number, here 7, and an accepted command must carry it back. A
    // refused line must give no command and a message that is not empty.
    EXPECT_EQ(parseReplayLine(c.line, 7, settings, command, has_command, error), c.ok) << error;
    EXPECT_EQ(has_command, c.ok);
    EXPECT_EQ(error.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(command.frames, c.frames);
      EXPECT_EQ(command.line, 7);
    }
  }
}

struct PointCase {
  const char* line;
  bool ok;
};

TEST(ReplayScript, TouchesMustLieOnTheViewEdgesIncluded) {
  ReplayScriptSettings settings;
  // Width and height differ, so swapping them would show: 800 is allowed as x, but 601 is refused
  // as y.
  settings.view = {800, 600};
  const PointCase cases[] = {
      {"tap 0 0", true},
      {"tap 800 600", true},
      {"tap 400.5 300.25", true},
      {"tap -0.5 10", false},
      {"tap 10 -1", false},
      {"tap 800.01 10", false},
      {"tap 10 601", false},
      {"down 0 600", true},
      {"down 801 0", false},
      {"move 5 -3", false},
      {"up 5 1e9", false},
      // Design points map through the view: 1024 x 768 is the top right corner.
      {"tap-design 1024 768", true},
      {"tap-design 0 0", true},
      {"tap-design 1025 10", false},
      {"tap-design 10 -1", false},
      {"tap-design 10 769", false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.line);
    ReplayCommand command;
    bool has_command = false;
    std::string error;
    EXPECT_EQ(parseReplayLine(c.line, 1, settings, command, has_command, error), c.ok);
    // The message names the view even for tap-design, whose x of 1025 maps to about 800.8 on this
    // view.
    if (!c.ok) {
      EXPECT_NE(error.find("outside the 800x600 view"), std::string::npos) << error;
    }
  }
}

TEST(ReplayScript, DesignPointsMapToViewPixelsOriginTopLeft) {
  ReplayCommand command;
  command.kind = ReplayCommand::Kind::TapDesign;
  command.x = 512;
  command.y = 192;
  // x scales by 2048 / 1024, so 512 becomes 1024. y is flipped as well, since design points count
  // up from the bottom: (768 - 192) * 600 / 768 = 450.
  const engine::Point view = replayViewPoint(command, {2048, 600});
  EXPECT_FLOAT_EQ(view.x, 1024);
  EXPECT_FLOAT_EQ(view.y, 450);
  // The same numbers in a plain tap are already view pixels, so y stays 192.
  command.kind = ReplayCommand::Kind::Tap;
  EXPECT_FLOAT_EQ(replayViewPoint(command, {2048, 600}).y, 192);
}

// bad_line and reason are read only for refused scripts, and reason need only be a part of the
// message.
struct ScriptCase {
  std::string name;
  std::string source;
  bool ok;
  int bad_line = 0;
  const char* reason = "";
};

// The NUL cases pass an explicit length, since a string built from the literal alone would end at
// the NUL.
std::vector<ScriptCase> scriptCases() {
  // Four letters and 4092 spaces make exactly 4096 bytes; a newline after them does not count
  // towards the line's length.
  const std::string longest_line = "dump" + std::string(kMaxScriptLineBytes - 4, ' ');
  // Comment lines of 64 bytes up to exactly the size limit.
  const std::string comment = "#" + std::string(62, '-') + "\n";
  std::string largest;
  while (largest.size() + comment.size() < kMaxScriptBytes) largest += comment;
  // The loop's strict comparison stops 64 bytes short of the limit, and 63 marks and a newline
  // fill them. Were the string already full, this unsigned subtraction would wrap to a huge count.
  largest += std::string(kMaxScriptBytes - largest.size() - 1, '#') + "\n";
  const int largest_lines = static_cast<int>(std::count(largest.begin(), largest.end(), '\n'));
  return {
      {"the longest line", "wait 1\n" + longest_line + "\n", true},
      {"the longest line without a newline", longest_line, true},
      {"a line one byte too long", "wait 1\n" + longest_line + " \ndump\n", false, 2,
       "longer than 4096 bytes"},
      {"zero bytes and no newline", std::string(100000, '\0'), false, 1, "longer than 4096 bytes"},
      {"a NUL byte in a name", std::string("tap-node a\0b\n", 13), false, 1, "NUL byte"},
      {"a NUL byte in a comment", std::string("dump # \0\n", 9), false, 1, "NUL byte"},
      {"the largest script", largest, true},
      {"one byte over the largest", largest + "\n", false, largest_lines + 1,
       "longer than 4194304 bytes"},
      {"a bad line before the size limit", "fly\n" + largest, false, 1, "unknown command"},
      {"carriage returns", "wait 1\r\ndump\r\n", true},
  };
}

TEST(ReplayScript, LinesAndScriptsAreBoundedAndABadOneNamesItsLine) {
  for (const ScriptCase& c : scriptCases()) {
    SCOPED_TRACE(c.name);
    std::vector<ReplayCommand> commands;
    ReplayScriptError error;
    EXPECT_EQ(parseReplayScript(c.source, {}, commands, error), c.ok) << error.message;
    if (!c.ok) {
      EXPECT_EQ(error.line, c.bad_line);
      EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    }
  }
}

TEST(ReplayScript, AStreamIsCheckedAsItIsReadAndStopsAtTheFirstLimit) {
  // An input far larger than the limit is read only up to it.
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  const std::string line = "dump #" + std::string(1018, '-') + "\n";
  for (std::size_t written = 0; written < 2 * kMaxScriptBytes; written += line.size())
    std::fputs(line.c_str(), in);
  // Writing left the position at the end of the file, where a reader would find no input.
  std::rewind(in);
  std::vector<ReplayCommand> commands;
  ReplayScriptError error;
  EXPECT_EQ(readReplayScript(in, {}, commands, error), ScriptRead::BadLine);
  EXPECT_EQ(error.line, static_cast<int>(kMaxScriptBytes / line.size()) + 1);
  EXPECT_LE(std::ftell(in), static_cast<long>(kMaxScriptBytes + 4096));
  std::fclose(in);

  std::FILE* good = std::tmpfile();
  ASSERT_NE(good, nullptr);
  std::fputs("wait 1\n# a comment\ntap 5 5\nframes 3", good);
  std::rewind(good);
  // commands is passed in again as the first read left it, so the count of three also requires
  // that nothing from that read remains.
  EXPECT_EQ(readReplayScript(good, {}, commands, error), ScriptRead::Done);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].frames, 60);
  EXPECT_EQ(commands[1].line, 3);
  EXPECT_EQ(commands[2].frames, 3);
  std::fclose(good);
}

}  // namespace
