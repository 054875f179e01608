/*
 * Looks up one value in the game's settings file: readSetting loads the file with a size limit,
 * and findSetting scans its text line by line. The output is written only when a non-empty value
 * is found.
 */
#include "screens/level/ad_settings.h"

#include "engine/asset_file.h"
#include "engine/asset_path.h"
#include "engine/log.h"

namespace screens {

bool findSetting(std::string_view text, const std::string& key, std::string& value) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The rest of the text is cut off before any continue, so every pass makes progress; a last
    // line without a newline leaves it empty.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    // The length test keeps the index of the equals sign in range. The sign must follow the key
    // directly, so ad_unit_id_2=x does not match ad_unit_id.
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != '=') {
      continue;
    }
    // An empty value does not count: a later line may still give one.
    const std::string_view found = line.substr(key.size() + 1);
    if (found.empty()) continue;
    value = std::string(found);
    return true;
  }
  return false;
}

bool readSetting(const std::string& asset_root, const std::string& key, std::string& value) {
  std::string path;
  if (!engine::resolveAssetPath(asset_root, kSettingsFile, path)) return false;
  std::string text;
  std::string problem;
  if (!engine::readRegularFile(path, kMaxSettingsBytes, text, problem)) {
    engine::log("settings: cannot read %s (%s); no %s", kSettingsFile, problem.c_str(),
                key.c_str());
    return false;
  }
  if (findSetting(text, key, value)) return true;
  engine::log("settings: %s has no value for %s", kSettingsFile, key.c_str());
  return false;
}

}  // namespace screens
