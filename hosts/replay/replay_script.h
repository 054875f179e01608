#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "screens/design_space.h"

namespace replay {

// One command of a replay script, already checked: its arguments parse and are in range.
struct ReplayCommand {
  enum class Kind {
    Wait,        // wait SECONDS
    Frames,      // frames N
    Tap,         // tap X Y            (view pixels, origin top left)
    TapDesign,   // tap-design X Y     (design point, origin bottom left)
    TapNode,     // tap-node NAME
    Down,        // down X Y
    Move,        // move X Y
    Up,          // up X Y
    Background,  // background
    Foreground,  // foreground
    Surface,     // surface W H
    Dump,        // dump
    Screenshot,  // screenshot FILE
  };
  Kind kind = Kind::Dump;
  int line = 0;          // 1-based line in the script
  long long frames = 0;  // wait (SECONDS × fps, rounded) and frames
  double x = 0;          // point, or surface width
  double y = 0;          // point, or surface height
  std::string text;      // node name or file
};

// What the checks of a script depend on: the frame rate turns seconds into frames, and every
// point must lie on the view (the window size from launch; a new surface does not change it).
struct ReplayScriptSettings {
  int fps = 60;
  engine::Size view = screens::kDesignSize;
};

// Limits that keep one script, or one of its lines, from running or reading without end.
// A day of frames at the default rate: far beyond any scripted scene, and still a run of
// seconds, whatever the frame rate.
inline constexpr long long kMaxFramesPerCommand = 86400LL * 60;
inline constexpr std::size_t kMaxScriptLineBytes = 4096;
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

// The view location (origin top left) of a point command: tap, down, move and up give view
// pixels; tap-design a design point mapped through the view size.
engine::Point replayViewPoint(const ReplayCommand& command, engine::Size view);

struct ReplayScriptError {
  int line = 0;
  std::string message;
};

// Checks one line (`number` is its 1-based line number). True with `has_command` false for a
// blank or comment line; false with the reason in `error` for a bad one.
bool parseReplayLine(const std::string& line, int number, const ReplayScriptSettings& settings,
                     ReplayCommand& out, bool& has_command, std::string& error);

// Parses a whole script held in memory: one command a line, blank lines and `#` comments
// ignored, within the line and size limits above. False at the first bad line, with its number
// and what is wrong.
bool parseReplayScript(const std::string& source, const ReplayScriptSettings& settings,
                       std::vector<ReplayCommand>& out, ReplayScriptError& error);

enum class ScriptRead {
  Done,        // every line read and checked
  BadLine,     // a line is bad or over a limit: `error` says which and why
  Unreadable,  // reading failed (a folder, an I/O error)
};

// Reads and checks a script from a stream (a file, standard input or a pipe) a line at a time,
// so that an endless or huge input stops at the first limit it passes.
ScriptRead readReplayScript(std::FILE* in, const ReplayScriptSettings& settings,
                            std::vector<ReplayCommand>& out, ReplayScriptError& error);

}  // namespace replay
