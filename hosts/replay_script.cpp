/*
 * Parses replay scripts into checked commands. Each line is cut at its comment and split into
 * words; the first word is looked up in the verb table, and the rest are checked against that
 * verb's rules. Parsing stops at the first bad line, so the host can run the result without
 * checking arguments again.
 */
#include "hosts/replay_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using Kind = ReplayCommand::Kind;

struct Verb {
  const char* name;
  Kind kind;
  const char* usage;
};

// A new command needs a row here, a case in readArguments and one in the host's execute. Names are
// matched exactly, including case, and the usage text is quoted in error messages.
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

// Longest wait or frame run a script may ask for in one command: a day of virtual time at
// the default rate, far beyond any scripted scene and still cheap to reject.
constexpr double kMaxSeconds = 86400;
// Equals 5184000, which the error text for frames spells out; the two must change together.
constexpr double kMaxFrames = 86400.0 * 60;
constexpr double kMaxSurface = 16384;

bool parseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  // strtod sets errno on a range error but never clears it, so a stale value would reject good
  // input. Comparing end with the word's end refuses trailing text such as 12px, and isfinite
  // refuses inf and nan. Negative numbers and forms like 1e3 pass.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool parseCount(const std::string& word, double limit, double& out) {
  // The digit test comes first because parseNumber alone would accept 2.5, -1 or 1e3. What passes
  // is a whole number held exactly in a double.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  double value = 0;
  if (!parseNumber(word, value) || value > limit) return false;
  out = value;
  return true;
}

std::vector<std::string> words(const std::string& line) {
  // Without a # the find gives npos and the whole line is kept. A # inside a word also starts a
  // comment, so node and file names can contain neither # nor spaces.
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> out;
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// Checks one command's arguments; returns an empty string when they are good.
std::string readArguments(const Verb& verb, const std::vector<std::string>& args,
                          ReplayCommand& command) {
  const std::string usage = std::string("expected '") + verb.usage + "'";
  switch (verb.kind) {
    case Kind::Background:
    case Kind::Foreground:
    case Kind::Dump:
      return args.empty() ? "" : usage;
    case Kind::Wait:
      // The count is tested before args[0] is read, and the range only after parsing has filled
      // the number.
      if (args.size() != 1 || !parseNumber(args[0], command.number) || command.number < 0 ||
          command.number > kMaxSeconds) {
        return usage + " with 0 <= SECONDS <= 86400";
      }
      return "";
    case Kind::Frames:
      if (args.size() != 1 || !parseCount(args[0], kMaxFrames, command.number)) {
        return usage + " with N a whole number up to 5184000";
      }
      return "";
    case Kind::Tap:
    case Kind::TapDesign:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
      if (args.size() != 2 || !parseNumber(args[0], command.x) ||
          !parseNumber(args[1], command.y)) {
        return usage + " with X and Y numbers";
      }
      return "";
    case Kind::Surface:
      // parseCount lets 0 through, so the lower bound is checked separately.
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
  // Reached only by a kind without a case above, whose command is then refused.
  return usage;
}

}  // namespace

bool parseReplayScript(const std::string& source, std::vector<ReplayCommand>& out,
                       ReplayScriptError& error) {
  out.clear();
  std::istringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so reported numbers match the script as seen in an
    // editor.
    ++number;
    std::vector<std::string> parts = words(line);
    if (parts.empty()) continue;
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs) {
      if (parts[0] == v.name) verb = &v;
    }
    if (verb == nullptr) {
      error = {number, "unknown command '" + parts[0] + "'"};
      return false;
    }
    ReplayCommand command;
    command.kind = verb->kind;
    command.line = number;
    parts.erase(parts.begin());
    const std::string problem = readArguments(*verb, parts, command);
    if (!problem.empty()) {
      error = {number, problem};
      return false;
    }
    out.push_back(std::move(command));
  }
  return true;
}
