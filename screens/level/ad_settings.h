#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace screens {

// The game's settings file in the asset root: text lines `key=value`; blank lines and lines
// starting with '#' are ignored. The advertising unit identifier is the value of `ad_unit_id`,
// taken as written (only the line ending is dropped).
inline constexpr const char* kSettingsFile = "settings.txt";
inline constexpr const char* kAdUnitIdKey = "ad_unit_id";
// Far above any real settings file; a larger one (or a link to an endless device) is not read.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The first non-empty value of `key` in the settings text; false when no line gives one.
bool findSetting(std::string_view text, const std::string& key, std::string& value);

// The value of `key` in the settings file under `asset_root`. False (with one log line) when
// the file cannot be read (missing, not a regular file, larger than kMaxSettingsBytes) or
// holds no non-empty value for the key.
bool readSetting(const std::string& asset_root, const std::string& key, std::string& value);

}  // namespace screens
