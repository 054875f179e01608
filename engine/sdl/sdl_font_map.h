#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/sdl/font_face.h"

namespace engine::sdl {

// Name of the font map file in the asset folder. Each line reads `Font Name = file`, the file
// absolute or relative to the asset folder; several lines may name one font, and the first
// file that opens wins. The name "*" gives the fallback face for every other name.
inline constexpr const char* kFontMapFile = "fonts.txt";
// Far above any real font map; a larger file is not read.
inline constexpr std::size_t kMaxFontMapBytes = 64 * 1024;

// Turns a font name into an open face. An unknown name, a missing map or an unreadable font
// file falls back (one log line each) to the fallback face; when no face opens at all, `open`
// returns null and callers measure with an estimate and draw nothing.
class FontMap {
 public:
  explicit FontMap(std::string asset_root);
  ~FontMap();
  FontMap(const FontMap&) = delete;
  FontMap& operator=(const FontMap&) = delete;

  // Each file is read once and serves every size; the face lives as long as the map. A face
  // whose file was found cut short on disk is handed out no more (one log line): the names
  // it served resolve again, to the next file listed that opens or to the fallback. A caller
  // that finds its face cut short after using it asks again.
  const FontFace* open(const std::string& name);
  // The file a name resolves to (after fallbacks); empty when there is none.
  std::string fileFor(const std::string& name);

  // What the map itself says, before any fallback.
  bool mapFound() const { return map_found_; }
  // The files listed for `name` (the fallback entry is "*"), in map order, relative ones
  // joined to the asset folder; empty when the map does not list the name.
  std::vector<std::string> listedFiles(const std::string& name) const;
  // True when `file` opens as a font.
  bool opens(const std::string& file) { return !firstUsable({file}).empty(); }

 private:
  void readMap();
  std::string firstUsable(const std::vector<std::string>& files);
  std::string fallbackFile();
  void dropCutShort(const std::string& file);

  std::string root_;
  bool map_found_ = false;
  std::map<std::string, std::vector<std::string>> candidates_;
  std::map<std::string, std::string> resolved_;  // name → file ("" when none)
  std::set<std::string> bad_files_;
  std::string fallback_;
  bool fallback_resolved_ = false;
  std::map<std::string, std::unique_ptr<FontFace>> faces_;  // file → face, once it opened
};

}  // namespace engine::sdl
