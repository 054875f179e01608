/*
 * Resolves font names to files and files to open faces, remembering the results of both steps.
 * open asks fileFor for a file, which tries the listed candidates through firstUsable and then the
 * fallback; firstUsable keeps each face it opens in faces_ and each failure in bad_files_. When a
 * face turns out to be cut short, dropCutShort forgets the answers that led to it, so the next
 * lookup chooses again.
 */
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
  readMap();
}

FontMap::~FontMap() = default;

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
    // This test must precede the one on faces_: a file cut short is in both, and would otherwise
    // be handed out again.
    if (bad_files_.count(file)) continue;
    // Faces are kept by file, so two names listing the same file share one face.
    if (faces_.count(file)) return file;
    // Read as a regular file only: a named pipe there would block the game.
    std::string problem;
    if (std::unique_ptr<FontFace> face = FontFace::open(file, problem)) {
      faces_[file] = std::move(face);
      return file;
    }
    bad_files_.insert(file);
  }
  return {};
}

std::string FontMap::fallbackFile() {
  if (fallback_resolved_) return fallback_;
  // Set before the search, so a search that finds nothing is not repeated or logged again for the
  // next name.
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
  // An empty result is stored too, so a name is searched for and logged once until dropCutShort
  // removes its entry.
  resolved_[name] = file;
  return file;
}

const FontFace* FontMap::open(const std::string& name) {
  // Each further round has put one more file in bad_files_, which firstUsable skips, so the loop
  // ends once the candidates run out: fileFor then gives an empty name, which has no face.
  for (;;) {
    const std::string file = fileFor(name);
    auto found = faces_.find(file);
    if (found == faces_.end()) return nullptr;
    if (!found->second->cutShort()) return found->second.get();
    dropCutShort(file);  // then the name resolves to another file
  }
}

void FontMap::dropCutShort(const std::string& file) {
  log("sdl: font file '%s' was cut short on disk while in use; its texts use another face",
      file.c_str());
  // The face stays (callers may still hold it) but is never handed out again.
  bad_files_.insert(file);
  // This also catches names that reached the file as their fallback, since they store the same
  // path.
  std::erase_if(resolved_, [&file](const auto& entry) { return entry.second == file; });
  // The flag must be reset with the path, or fallbackFile would keep returning the empty string
  // without searching.
  if (fallback_ == file) {
    fallback_.clear();
    fallback_resolved_ = false;
  }
}

}  // namespace engine::sdl
