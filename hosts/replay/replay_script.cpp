/*
 * Turns script text into checked commands. Both whole-script entry points, one for a string and
 * one for a stream, feed a ScriptChecker, which cuts the bytes into lines, enforces the size
 * limits and hands each finished line to parseReplayLine. The first bad line ends the reading, and
 * the commands of earlier lines stay in the output list. The check of a point uses
 * replayViewPoint, the same mapping the session later uses to place the touch.
 */
#include "hosts/replay/replay_script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/touch_router.h"
#include "screens/design_space.h"

namespace replay {

namespace {

using Kind = ReplayCommand::Kind;

struct Verb {
  const char* name;
  Kind kind;
  const char* usage;
};

// Names match exactly, case included. A new Kind needs a row here, a case in readArguments and one
// in ReplaySession::execute.
constexpr Verb kVerbs[] = {
    {"wait", Kind::Wait, "wait SECONDS"},
    {"frames", Kind::Frames, "frames N"},
    {"tap", Kind::Tap, "tap X Y"},
    {"tap-design", Kind::TapDesign, "tap-design X Y"},
    {"tap-node", Kind::TapNode, "tap-node NAME"},
    {"down", Kind::Down, "down X Y"},
    {"move", Kind::Move, "move X Y"},
    {"up", Kind::Up, "up X Y"},
    {"background", Kind::Background, "background"},
    {"foreground", Kind::Foreground, "foreground"},
    {"surface", Kind::Surface, "surface W H"},
    {"dump", Kind::Dump, "dump"},
    {"screenshot", Kind::Screenshot, "screenshot FILE"},
};

constexpr double kMaxSurface = 16384;

// Patterns may use only floating-point conversions, because every argument is passed as a double;
// whole numbers are therefore printed with %.0f. A text over 159 characters is cut short.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c, d);
  return text;
}

// strtod stops at the first character it cannot use, so `end` must reach the end of the word:
// "12px" fails. errno catches overflow such as 1e999, and isfinite refuses "inf" and "nan", which
// strtod accepts. `out` is set only on success.
bool parseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Digits only, which shuts out the signs, fractions and exponents that strtod would take: "1e3"
// and "+5" fail, while "007" gives 7. Zero passes, so a caller that needs at least 1 must check
// for it.
bool parseCount(const std::string& word, double limit, double& out) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  double value = 0;
  if (!parseNumber(word, value) || value > limit) return false;
  out = value;
  return true;
}

// Everything from the first # is dropped, even inside a word: "tap-node a#b" names the node "a".
// Splitting on white space also means that a node or file name cannot contain a space.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> out;
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// Checks one command's arguments; returns an empty string when they are good.
std::string readArguments(const Verb& verb, const std::vector<std::string>& args,
                          const ReplayScriptSettings& settings, ReplayCommand& command) {
  const std::string usage = std::string("expected '") + verb.usage + "'";
  switch (verb.kind) {
    case Kind::Background:
    case Kind::Foreground:
    case Kind::Dump:
      return args.empty() ? "" : usage;
    case Kind::Wait: {
      // Capped in frames, not seconds, so that a high frame rate cannot stretch one line.
      double seconds = 0;
      if (args.size() != 1 || !parseNumber(args[0], seconds) || seconds < 0) {
        return usage + " with SECONDS a number of 0 or more";
      }
      // At 60 frames a second, 1.5 seconds gives 90 frames, and 0.005 gives 0.3, which rounds to
      // none. The limit is tested on the double because a huge value would not fit the integer it
      // is cast to.
      const double frames = std::round(seconds * settings.fps);
      if (frames > static_cast<double>(kMaxFramesPerCommand)) {
        return format("wait %g is %.0f frames at %g frames a second; at most %.0f", seconds, frames,
                      settings.fps, static_cast<double>(kMaxFramesPerCommand));
      }
      command.frames = static_cast<long long>(frames);
      return "";
    }
    case Kind::Frames: {
      double frames = 0;
      if (args.size() != 1 ||
          !parseCount(args[0], static_cast<double>(kMaxFramesPerCommand), frames)) {
        return usage + format(" with N a whole number up to %.0f",
                              static_cast<double>(kMaxFramesPerCommand));
      }
      command.frames = static_cast<long long>(frames);
      return "";
    }
    case Kind::Tap:
    case Kind::TapDesign:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up: {
      if (args.size() != 2 || !parseNumber(args[0], command.x) ||
          !parseNumber(args[1], command.y)) {
        return usage + " with X and Y numbers";
      }
      // Relies on parseReplayLine having set command.kind already, since the kind decides whether
      // the point is mapped from design coordinates.
      const engine::Point view = replayViewPoint(command, settings.view);
      if (!engine::isOnView(view, settings.view)) {
        return format("the point (%g, %g) lies outside the %gx%g view", view.x, view.y,
                      settings.view.width, settings.view.height);
      }
      return "";
    }
    case Kind::Surface:
      if (args.size() != 2 || !parseCount(args[0], kMaxSurface, command.x) ||
          !parseCount(args[1], kMaxSurface, command.y) || command.x < 1 || command.y < 1) {
        return usage + " with W and H whole numbers from 1 to 16384";
      }
      return "";
    case Kind::TapNode:
    case Kind::Screenshot:
      if (args.size() != 1) return usage;
      command.text = args[0];
      return "";
  }
  return usage;
}

// Splits bytes into lines and checks each as it completes, within the script's limits.
class ScriptChecker {
 public:
  // Keeps references to all three arguments, so they must outlive the checker.
  ScriptChecker(const ReplayScriptSettings& settings, std::vector<ReplayCommand>& out,
                ReplayScriptError& error)
      : settings_(settings), out_(out), error_(error) {
    out_.clear();
  }

  // Takes the next bytes of the script; false once a line is bad or a limit is passed.
  bool take(const char* data, std::size_t size) {
    const char* const end = data + size;
    while (data < end) {
      // Each pass takes the bytes up to the next newline, or the rest of the block if there is
      // none. An unfinished line waits in line_ for the next call, so a line may span blocks.
      const auto* newline = static_cast<const char*>(std::memchr(data, '\n', end - data));
      const char* const stop = newline != nullptr ? newline : end;
      const std::size_t length = stop - data;
      // The first byte over a limit is the one reported.
      if (line_.size() + length > kMaxScriptLineBytes) {
        // line_ never exceeds the line limit, so this cannot wrap below zero. With 4000 bytes
        // held, 96 more are allowed and the 97th breaks the line limit; if the script limit is
        // passed by that byte, the script limit is reported instead.
        const std::size_t allowed = kMaxScriptLineBytes - line_.size();
        if (total_ + allowed + 1 > kMaxScriptBytes) return tooLong();
        return fail(
            format("the line is longer than %.0f bytes", static_cast<double>(kMaxScriptLineBytes)));
      }
      // The newline counts towards the script limit but not the line limit.
      if (total_ + length + (newline != nullptr ? 1 : 0) > kMaxScriptBytes) return tooLong();
      line_.append(data, length);
      total_ += length;
      data = stop;
      if (newline != nullptr) {
        ++total_;
        ++data;
        if (!endLine()) return false;
      }
    }
    return true;
  }

  // The end of the input: a last line without a newline is checked too.
  bool finish() { return line_.empty() || endLine(); }

 private:
  bool tooLong() {
    return fail(
        format("the script is longer than %.0f bytes", static_cast<double>(kMaxScriptBytes)));
  }

  bool fail(std::string message) {
    error_ = {number_ + 1, std::move(message)};
    return false;
  }

  bool endLine() {
    std::string message;
    ReplayCommand command;
    bool has_command = false;
    const bool ok = parseReplayLine(line_, number_ + 1, settings_, command, has_command, message);
    if (!ok) return fail(std::move(message));
    // Counted only once the line has passed, because fail adds the one itself.
    ++number_;
    line_.clear();
    if (has_command) out_.push_back(std::move(command));
    return true;
  }

  const ReplayScriptSettings& settings_;
  std::vector<ReplayCommand>& out_;
  ReplayScriptError& error_;
  std::string line_;
  int number_ = 0;
  std::size_t total_ = 0;
};

}  // namespace

engine::Point replayViewPoint(const ReplayCommand& command, engine::Size view) {
  if (command.kind != Kind::TapDesign) {
    return {static_cast<float>(command.x), static_cast<float>(command.y)};
  }
  // Each axis is scaled on its own, then y is flipped to a top-left origin. In a view twice the
  // design size, design point (10, 20) becomes scene point (20, 40) and view point (20, height -
  // 40).
  const engine::Point scene{
      static_cast<float>(command.x) * view.width / screens::kDesignSize.width,
      static_cast<float>(command.y) * view.height / screens::kDesignSize.height};
  return {scene.x, view.height - scene.y};
}

bool parseReplayLine(const std::string& line, int number, const ReplayScriptSettings& settings,
                     ReplayCommand& out, bool& has_command, std::string& error) {
  has_command = false;
  // A NUL would silently cut a name or a file name short.
  if (line.find('\0') != std::string::npos) {
    error = "the line holds a NUL byte";
    return false;
  }
  std::vector<std::string> parts = words(line);
  if (parts.empty()) return true;
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs) {
    if (parts[0] == v.name) verb = &v;
  }
  if (verb == nullptr) {
    error = "unknown command '" + parts[0] + "'";
    return false;
  }
  // Filled in as a local, so that `out` is left untouched when the line is bad.
  ReplayCommand command;
  command.kind = verb->kind;
  command.line = number;
  parts.erase(parts.begin());
  std::string problem = readArguments(*verb, parts, settings, command);
  if (!problem.empty()) {
    error = std::move(problem);
    return false;
  }
  out = std::move(command);
  has_command = true;
  return true;
}

bool parseReplayScript(const std::string& source, const ReplayScriptSettings& settings,
                       std::vector<ReplayCommand>& out, ReplayScriptError& error) {
  ScriptChecker checker(settings, out, error);
  // finish must not run after a failed take: line_ may still hold the bad line, and checking it
  // again could replace the error.
  return checker.take(source.data(), source.size()) && checker.finish();
}

ScriptRead readReplayScript(std::FILE* in, const ReplayScriptSettings& settings,
                            std::vector<ReplayCommand>& out, ReplayScriptError& error) {
  ScriptChecker checker(settings, out, error);
  char buffer[4096];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n > 0 && !checker.take(buffer, n)) return ScriptRead::BadLine;
    // fread comes up short only at the end of the input or on an error, and ferror tells the two
    // apart.
    if (n < sizeof buffer) break;
  }
  // Tested before finish, so that a line cut off by a read error is not checked as if it were
  // whole.
  if (std::ferror(in)) return ScriptRead::Unreadable;
  return checker.finish() ? ScriptRead::Done : ScriptRead::BadLine;
}

}  // namespace replay
