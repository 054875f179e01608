#pragma once

#include <string>
#include <vector>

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
  int line = 0;       // 1-based line in the script
  double number = 0;  // seconds (wait), count (frames)
  double x = 0;       // point, or surface width
  double y = 0;       // point, or surface height
  std::string text;   // node name or file
};

struct ReplayScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script: one command a line, blank lines and `#` comments ignored. Returns
// false at the first bad line, with its number and what is wrong.
bool parseReplayScript(const std::string& source, std::vector<ReplayCommand>& out,
                       ReplayScriptError& error);
