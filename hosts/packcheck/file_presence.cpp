/*
 * Tells why a wanted file cannot be opened, and lists the folder's files that the game does not
 * ask for, which serve as candidates for a misspelt name. presence tries the good case first, then
 * the things that can stand in a file's place, and last plain absence; `detail` is written only on
 * failure.
 */
#include "hosts/packcheck/file_presence.h"

#include <filesystem>
#include <set>

#include "engine/sdl/sdl_font_map.h"
#include "hosts/packcheck/pack_words.h"
#include "screens/pack_manifest.h"

namespace packcheck {

namespace fs = std::filesystem;

Status presence(const std::string& folder, const std::string& name,
                const std::vector<std::string>& others, std::string& detail) {
  std::error_code ec;
  const fs::file_status status = fs::status(fs::path(folder) / name, ec);
  if (fs::is_regular_file(status)) return Status::Ok;
  if (fs::is_directory(status)) {
    detail = "is a folder, not a file: put the file itself here under this name";
    return Status::Unreadable;
  }
  if (fs::exists(status)) {
    detail = "is not a regular file (a pipe, a device or a socket): put the file itself here";
    return Status::Unreadable;
  }
  // fs::status follows links, so a link to nothing looked absent above; symlink_status examines
  // the link itself.
  if (fs::is_symlink(fs::symlink_status(fs::path(folder) / name, ec))) {
    detail = "is a symbolic link to nothing: point it at the file, or put the file here";
    return Status::Missing;
  }
  detail = "not in the folder";
  const std::string hint = nearMissHint(name, others);
  detail += hint.empty() ? ": add it under this name (names are case-sensitive)" : "; " + hint;
  return Status::Missing;
}

std::vector<std::string> filesNotNamed(const std::vector<std::string>& all) {
  // Starts with the font map's name besides the manifest's, so that this file is not offered as a
  // near miss.
  std::set<std::string> named{engine::sdl::kFontMapFile};
  for (const screens::PackFile& file : screens::packManifest().files) named.insert(file.name);
  std::vector<std::string> others;
  for (const std::string& name : all) {
    if (!named.count(name)) others.push_back(name);
  }
  return others;
}

}  // namespace packcheck
