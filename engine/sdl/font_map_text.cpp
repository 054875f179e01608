/*
 * Turns the font map's text into lists of files by font name, cutting one line at a time off the
 * front of the view and copying into strings only what is kept.
 */
#include "engine/sdl/font_map_text.h"

namespace engine::sdl {

namespace {

// Also drops '\r', so lines ending in "\r\n" leave no stray character on the file name.
std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::map<std::string, std::vector<std::string>> parseFontMap(std::string_view text,
                                                             const std::string& asset_root) {
  std::map<std::string, std::vector<std::string>> files;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so a file name may itself contain one.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = trim(line.substr(0, eq));
    std::string file(trim(line.substr(eq + 1)));
    if (name.empty() || file.empty()) continue;
    if (file[0] != '/' && !asset_root.empty()) file = asset_root + "/" + file;
    // A repeated name adds to its list instead of replacing it.
    files[std::string(name)].push_back(std::move(file));
  }
  return files;
}

}  // namespace engine::sdl
