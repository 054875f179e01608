#include "screens/level/ad_settings.h"

#include <fstream>

#include "engine/asset_path.h"
#include "engine/log.h"

namespace screens {

bool readSetting(const std::string& asset_root, const std::string& key, std::string& value) {
  std::string path;
  if (!engine::resolveAssetPath(asset_root, kSettingsFile, path)) return false;
  std::ifstream in(path);
  if (!in) {
    engine::log("settings: cannot read %s; no %s", kSettingsFile, key.c_str());
    return false;
  }
  const std::string prefix = key + "=";
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string found = line.substr(prefix.size());
    if (found.empty()) break;
    value = std::move(found);
    return true;
  }
  engine::log("settings: %s has no value for %s", kSettingsFile, key.c_str());
  return false;
}

}  // namespace screens
