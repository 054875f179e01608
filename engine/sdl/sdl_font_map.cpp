#include "engine/sdl/sdl_font_map.h"

#include <algorithm>
#include <cstdio>

#include "engine/asset_file.h"
#include "engine/log.h"
#include "engine/sdl/font_map_text.h"

namespace engine::sdl {

namespace {

// Used when the asset folder has no usable fallback entry: Debian's DejaVu package.
const char* const kBuiltInFallbacks[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

FontMap::FontMap(std::string asset_root) : root_(std::move(asset_root)) {
  ttf_ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ttf_ready_) log("sdl: font engine failed to start (%s); text is not drawn", TTF_GetError());
  readMap();
}

FontMap::~FontMap() {
  for (auto& [key, face] : open_) {
    if (face.font != nullptr) TTF_CloseFont(face.font);
  }
  // TTF_Quit is left to process exit: other font users may share the library.
}

void FontMap::readMap() {
  const std::string path = root_.empty() ? kFontMapFile : root_ + "/" + kFontMapFile;
  std::string text;
  std::string problem;
  if (!readRegularFile(path, kMaxFontMapBytes, text, problem)) {
    log("sdl: no font map '%s' (%s); every font uses the fallback face", path.c_str(),
        problem.c_str());
    return;
  }
  map_found_ = true;
  candidates_ = parseFontMap(text, root_);
}

std::vector<std::string> FontMap::listedFiles(const std::string& name) const {
  auto listed = candidates_.find(name);
  return listed != candidates_.end() ? listed->second : std::vector<std::string>{};
}

std::string FontMap::firstUsable(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (bad_files_.count(file)) continue;
    // SDL_ttf opens the file itself: a named pipe there would block the game.
    std::string problem;
    const bool regular = isRegularFile(file, problem);
    TTF_Font* probe = ttf_ready_ && regular ? TTF_OpenFont(file.c_str(), 12) : nullptr;
    if (probe != nullptr) {
      TTF_CloseFont(probe);
      return file;
    }
    bad_files_.insert(file);
  }
  return {};
}

std::string FontMap::fallbackFile() {
  if (fallback_resolved_) return fallback_;
  fallback_resolved_ = true;
  auto listed = candidates_.find("*");
  if (listed != candidates_.end()) fallback_ = firstUsable(listed->second);
  if (fallback_.empty()) {
    fallback_ = firstUsable({std::begin(kBuiltInFallbacks), std::end(kBuiltInFallbacks)});
  }
  if (fallback_.empty())
    log("sdl: no fallback font opens; text is measured by estimate and not drawn");
  return fallback_;
}

std::string FontMap::fileFor(const std::string& name) {
  if (name == "*") return fallbackFile();
  auto done = resolved_.find(name);
  if (done != resolved_.end()) return done->second;
  std::string file;
  auto listed = candidates_.find(name);
  if (listed != candidates_.end()) {
    file = firstUsable(listed->second);
    if (file.empty())
      log("sdl: no font file for '%s' opens; using the fallback face", name.c_str());
  } else {
    log("sdl: unknown font '%s'; using the fallback face", name.c_str());
  }
  if (file.empty()) file = fallbackFile();
  resolved_[name] = file;
  return file;
}

TTF_Font* FontMap::open(const std::string& name, int points) {
  if (!ttf_ready_) return nullptr;
  if (points < 1) points = 1;
  const std::string file = fileFor(name);
  if (file.empty()) return nullptr;
  const auto key = std::make_pair(file, points);
  ++uses_;
  auto found = open_.find(key);
  if (found != open_.end()) {
    found->second.last_used = uses_;
    return found->second.font;
  }
  if (open_.size() >= kMaxOpenFaces) {
    // Each size is a face of its own (a quarter of a megabyte for a large font); sizes come
    // and go as the window is resized, so the one used longest ago is closed.
    auto oldest = std::min_element(open_.begin(), open_.end(), [](const auto& a, const auto& b) {
      return a.second.last_used < b.second.last_used;
    });
    if (oldest->second.font != nullptr) TTF_CloseFont(oldest->second.font);
    open_.erase(oldest);
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), points);
  // Null stays cached: the file opened at another size, so this is rare.
  open_[key] = {font, uses_};
  return font;
}

}  // namespace engine::sdl
