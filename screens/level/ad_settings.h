#pragma once

#include <string>

namespace screens {

// The game's settings file in the asset root: text lines `key=value`; blank lines and lines
// starting with '#' are ignored. The advertising unit identifier is the value of `ad_unit_id`,
// taken as written (only the line ending is dropped).
inline constexpr const char* kSettingsFile = "settings.txt";
inline constexpr const char* kAdUnitIdKey = "ad_unit_id";

// The value of `key` in the settings file under `asset_root`. False (with one log line) when
// the file cannot be read or holds no non-empty value for the key.
bool readSetting(const std::string& asset_root, const std::string& key, std::string& value);

}  // namespace screens
