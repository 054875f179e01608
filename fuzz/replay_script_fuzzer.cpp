// Replay scripts: every accepted command is within its limits, line numbers rise, a refusal
// names a line of the input, and a script read from a stream reads as it does in memory.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/touch_router.h"
#include "fuzz/fuzz_support.h"
#include "hosts/replay/replay_script.h"

namespace {

using replay::kMaxFramesPerCommand;
using replay::parseReplayScript;
using replay::readReplayScript;
using replay::ReplayCommand;
using replay::ReplayScriptError;
using replay::ReplayScriptSettings;
using replay::replayViewPoint;
using replay::ScriptRead;

using Kind = ReplayCommand::Kind;

// Coordinates are compared exactly, since both lists come from the same bytes and settings. A NaN
// coordinate would count as a difference, because NaN never equals itself.
bool sameCommands(const std::vector<ReplayCommand>& a, const std::vector<ReplayCommand>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool same = a[i].kind == b[i].kind && a[i].line == b[i].line &&
                      a[i].frames == b[i].frames && a[i].x == b[i].x && a[i].y == b[i].y &&
                      a[i].text == b[i].text;
    if (!same) return false;
  }
  return true;
}

void checkAccepted(const std::vector<ReplayCommand>& commands, const ReplayScriptSettings& settings,
                   int lines) {
  int last_line = 0;
  for (const ReplayCommand& c : commands) {
    if (c.line <= last_line || c.line > lines) fuzzing::broken("line numbers rise within input");
    last_line = c.line;
    if (c.frames < 0 || c.frames > kMaxFramesPerCommand) fuzzing::broken("frames within the cap");
    switch (c.kind) {
      case Kind::Tap:
      case Kind::TapDesign:
      case Kind::Down:
      case Kind::Move:
      case Kind::Up:
        // The view point depends on the view, so the settings passed here must be those the script
        // was parsed with.
        if (!engine::isOnView(replayViewPoint(c, settings.view), settings.view))
          fuzzing::broken("touches lie on the view");
        break;
      case Kind::TapNode:
      case Kind::Screenshot:
        // The explicit length 4 keeps the NUL in the search set; built from the literal alone, the
        // string would end before it.
        if (c.text.empty() || c.text.find_first_of(std::string(" \t\n\0", 4)) != std::string::npos)
          fuzzing::broken("a name is one word without NUL");
        break;
      case Kind::Surface:
        if (c.x < 1 || c.y < 1 || c.x > 16384 || c.y > 16384) fuzzing::broken("surface in range");
        break;
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  // An odd first byte also picks the frame rate and the view, so the checks meet other
  // settings than the defaults.
  ReplayScriptSettings settings;
  // The byte is read but not removed, so it is also the script's first character. For 'a', which
  // is 97, the rate is 98 and the view 680 by 292. The size test guards the read on empty input.
  if (size > 0 && data[0] % 2 == 1) {
    settings.fps = 1 + data[0] % 1000;
    settings.view = {static_cast<float>(1 + data[0] * 7), static_cast<float>(1 + data[0] * 3)};
  }
  // One more than the newlines: "a\nb" has 2 lines, empty input has 1, and a final newline counts
  // an empty last line that an error may name.
  int lines = 1;
  for (const char c : source) lines += c == '\n' ? 1 : 0;

  std::vector<ReplayCommand> commands;
  ReplayScriptError error;
  const bool ok = parseReplayScript(source, settings, commands, error);
  if (ok) {
    checkAccepted(commands, settings, lines);
  } else if (error.line < 1 || error.line > lines || error.message.empty()) {
    fuzzing::broken("a refusal names a line of the input and says why");
  }

  // fmemopen may refuse a size of zero, so empty input is checked only through the in-memory
  // parser.
  if (size == 0) return 0;
  // The cast only satisfies fmemopen's parameter type; mode "rb" never writes to the buffer.
  std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (in == nullptr) return 0;
  std::vector<ReplayCommand> streamed;
  ReplayScriptError stream_error;
  const ScriptRead read = readReplayScript(in, settings, streamed, stream_error);
  std::fclose(in);
  if (read == ScriptRead::Unreadable) fuzzing::broken("memory is always readable");
  // Unreadable is ruled out just above, so any result but Done has to match a refusal in memory.
  if ((read == ScriptRead::Done) != ok) fuzzing::broken("a stream is judged as memory is");
  if (ok && !sameCommands(commands, streamed)) fuzzing::broken("a stream gives the same commands");
  if (!ok && (stream_error.line != error.line || stream_error.message != error.message))
    fuzzing::broken("a stream is refused at the same line for the same reason");
  return 0;
}
