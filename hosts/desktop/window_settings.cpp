/*
 * Turns the window's settings into text and back, reads and replaces the file that holds them, and
 * judges whether a saved window fits the current screens. Reading has three gates: the path must
 * be a regular file, its bytes are read only to just past the size limit, and the parser then
 * takes the lines in a fixed order. The parser accepts little beyond what the formatter writes, so
 * the two must be changed together. Nothing is shared between calls; failures travel back as a
 * reason text.
 */
#include "hosts/desktop/window_settings.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/asset_file.h"
#include "engine/whole_file.h"

namespace desktop {

namespace {

// Compared as the whole first line, so a file with another number at its end is refused.
constexpr std::string_view kHeader = "hidden-objects window 1";

// A decimal number as the file writes it (an optional minus sign, no leading zeros, no "-0"),
// within [min, max]; nothing else.
bool parseNumber(std::string_view text, int min, int max, int& out) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // At most six digits keeps the value below a million, so it cannot overflow before the range
  // check.
  if (text.empty() || text.size() > 6) return false;
  // A lone 0 passes, while 007 and -0 are refused, which leaves one spelling for each number.
  if (text.front() == '0' && (text.size() > 1 || negative)) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < min || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Text that ends in a newline gives no empty last line, so the number of lines can be compared
  // exactly by the parser.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);  // a last line without its newline: the file was cut
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "KEY A B" with the numbers in range; `count` is 1 or 2.
bool parseLine(std::string_view line, std::string_view key, int count, int min, int max, int& a,
               int& b) {
  if (line.substr(0, key.size()) != key || line.size() <= key.size() || line[key.size()] != ' ')
    return false;
  line.remove_prefix(key.size() + 1);
  if (count == 1) return parseNumber(line, min, max, a);
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  // A further space or trailing text ends up in the second number and fails there. `a` may already
  // be set when `b` fails.
  return parseNumber(line.substr(0, space), min, max, a) &&
         parseNumber(line.substr(space + 1), min, max, b);
}

bool parseFlag(std::string_view line, std::string_view key, bool& out) {
  int value = 0, unused = 0;
  if (!parseLine(line, key, 1, 0, 1, value, unused)) return false;
  out = value == 1;
  return true;
}

}  // namespace

std::string formatWindowSettings(const WindowSettings& s) {
  char text[kMaxWindowFileBytes];
  int n = std::snprintf(text, sizeof text, "%.*s\nsize %d %d\n", static_cast<int>(kHeader.size()),
                        kHeader.data(), s.width, s.height);
  // n is where the next piece starts. Even with the longest int values the text is little more
  // than a hundred characters, so n stays well inside the buffer.
  if (s.has_position) n += std::snprintf(text + n, sizeof text - n, "position %d %d\n", s.x, s.y);
  n += std::snprintf(text + n, sizeof text - n, "maximized %d\nfullscreen %d\n",
                     s.maximized ? 1 : 0, s.fullscreen ? 1 : 0);
  return std::string(text, static_cast<std::size_t>(n));
}

bool parseWindowSettings(std::string_view text, WindowSettings& out, std::string& reason) {
  if (text.size() > kMaxWindowFileBytes) {
    reason = "it is too long to be a window file";
    return false;
  }
  // The formatter ends its last line with a newline, so a missing one means lost bytes. Refusing
  // empty text here also guarantees that lines.front() has a line to return.
  if (text.empty() || text.back() != '\n') {
    reason = "it is cut short";
    return false;
  }
  const std::vector<std::string_view> lines = splitLines(text);
  if (lines.front() != kHeader) {
    reason = "it is not a window file";
    return false;
  }
  // Filled piece by piece and copied to `out` only at the end, because parseLine can set one
  // number and then fail on the next.
  WindowSettings s;
  std::size_t i = 1;  // the line read next
  const auto damaged = [&](std::size_t line) {
    reason = line < lines.size() ? "line " + std::to_string(line + 1) + " is damaged"
                                 : std::string("it is cut short");
    return false;
  };
  if (i >= lines.size() ||
      !parseLine(lines[i], "size", 2, kMinWindowSide, kMaxWindowSide, s.width, s.height))
    return damaged(i);
  ++i;
  // The position line may be absent. The key with its space decides, so a position with bad
  // numbers is reported as damaged rather than skipped.
  if (i < lines.size() && lines[i].substr(0, 9) == "position ") {
    if (!parseLine(lines[i], "position", 2, -kMaxWindowOffset, kMaxWindowOffset, s.x, s.y))
      return damaged(i);
    s.has_position = true;
    ++i;
  }
  if (i >= lines.size() || !parseFlag(lines[i], "maximized", s.maximized)) return damaged(i);
  ++i;
  if (i >= lines.size() || !parseFlag(lines[i], "fullscreen", s.fullscreen)) return damaged(i);
  ++i;
  // Extra lines after fullscreen are refused too, and the first of them is the one named.
  if (i != lines.size()) return damaged(i);
  out = s;
  return true;
}

std::string windowSettingsPath(const std::string& store_path) {
  return (std::filesystem::path(store_path).parent_path() / "window").string();
}

WindowFileRead readWindowSettings(const std::string& path, WindowSettings& out,
                                  std::string& reason) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Only a path that is not there counts as a first start. A status that could not be obtained has
  // another type and is caught by the next check.
  if (status.type() == std::filesystem::file_type::not_found) return WindowFileRead::Missing;
  if (status.type() != std::filesystem::file_type::regular) {
    reason = "it is not a file";
    return WindowFileRead::Ignored;
  }
  // One byte past the limit is enough to know the file is too long. Read without blocking,
  // so a pipe put there after the check above is refused rather than waited on.
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!engine::readRegularFileHead(path, kMaxWindowFileBytes + 1, bytes, problem)) {
    reason = "it cannot be read (" + problem + ")";
    return WindowFileRead::Ignored;
  }
  const std::string text(bytes.begin(), bytes.end());
  return parseWindowSettings(text, out, reason) ? WindowFileRead::Read : WindowFileRead::Ignored;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& settings,
                         std::string& reason) {
  const std::string text = formatWindowSettings(settings);
  return engine::replaceFileWhole(path, text.data(), text.size(), reason);
}

SavedFit fitOnScreens(const WindowSettings& saved, std::span<const ScreenArea> usable,
                      Decorations d) {
  SavedFit fit;
  const long outer_w = static_cast<long>(saved.width) + d.left + d.right;
  const long outer_h = static_cast<long>(saved.height) + d.top + d.bottom;
  for (const ScreenArea& a : usable) {
    // One area must hold the whole outer size; neighbouring displays are not added together.
    if (outer_w > a.width || outer_h > a.height) continue;
    fit.size = true;
    // x and y are the inside's corner, so the outer corner lies before it: an inside at 83, 40
    // with 1 on the left and 30 on top starts at 82, 10.
    const long left = static_cast<long>(saved.x) - d.left, top = static_cast<long>(saved.y) - d.top;
    if (saved.has_position && left >= a.x && top >= a.y && left + outer_w <= a.x + a.width &&
        top + outer_h <= a.y + a.height)
      fit.position = true;
  }
  return fit;
}

}  // namespace desktop
