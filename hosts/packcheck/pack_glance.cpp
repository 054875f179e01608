/*
 * Walks the files the manifest names, then the font map, and writes one row for each fault found;
 * a file that passes leaves no row. A Glance serves a single run: its constructor lists the
 * folder's other files for hints, and run() moves the rows out at the end. A manifest file is
 * looked into only after the presence test passes, with a check chosen by its kind. Image results
 * are kept by name, since a size rule may compare one image with another, and textures are
 * remembered so that a shared one is checked once. glanceLine() then boils a report down to its
 * first problem.
 */
#include "hosts/packcheck/pack_glance.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/asset_file.h"
#include "engine/asset_path.h"
#include "engine/image_header.h"
#include "engine/particle_emitter.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/sdl/font_map_text.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_sound_file.h"
#include "hosts/common/terminal_text.h"
#include "hosts/packcheck/file_presence.h"
#include "hosts/packcheck/image_glance.h"
#include "hosts/packcheck/pack_words.h"
#include "hosts/packcheck/size_rules.h"
#include "screens/level/ad_settings.h"
#include "screens/pack_manifest.h"

namespace packcheck {

namespace fs = std::filesystem;

namespace {

// A font file's first four bytes: TrueType, OpenType, Apple's TrueType, a collection.
bool looksLikeFont(const std::string& path) {
  std::vector<std::uint8_t> head;
  std::string problem;
  // The read may succeed on a file shorter than four bytes, so the size is tested too: memcmp
  // below always takes four.
  if (!engine::readRegularFileHead(path, 4, head, problem) || head.size() < 4) return false;
  // The first entry contains zero bytes, which rules out string comparison; memcmp with a fixed
  // length compares all four.
  static const char* const magics[] = {"\x00\x01\x00\x00", "OTTO", "true", "ttcf"};
  for (const char* magic : magics) {
    if (std::memcmp(head.data(), magic, 4) == 0) return true;
  }
  return false;
}

class Glance {
 public:
  explicit Glance(std::string folder) : folder_(std::move(folder)) {
    // Near misses are looked for beside the named files, in the folder itself.
    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(folder_, ec), end;
    // A folder that cannot be opened sets ec and the loop never starts, so the checks still run,
    // only with no names for hints. increment(ec) likewise ends the listing on an error instead of
    // throwing. Dot files are left out, and the cap bounds the work in a huge folder.
    for (; !ec && it != end && names.size() < kMaxListed; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!name.empty() && name.front() != '.') names.push_back(name);
    }
    others_ = filesNotNamed(names);
  }

  Report run() {
    for (const screens::PackFile& file : screens::packManifest().files) checkNamed(file);
    checkFonts();
    return {folder_, Target::Desktop, std::move(rows_)};
  }

 private:
  static constexpr std::size_t kMaxListed = 20000;

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  // Returns void so that a check can record a fault and stop in one statement, `return
  // problem(...)`.
  void problem(const std::string& file, const char* kind, const std::string& screen, Status status,
               std::string detail) {
    rows_.push_back({file, kind, screen, status, std::move(detail), "", ""});
  }

  // False means that the row for the missing or unusable file is already written, so the caller
  // just returns.
  bool there(const std::string& name, const char* kind, const std::string& screen) {
    std::string detail;
    const Status status = presence(folder_, name, others_, detail);
    if (status == Status::Ok) return true;
    problem(name, kind, screen, status, detail);
    return false;
  }

  void checkNamed(const screens::PackFile& file) {
    using Kind = screens::PackFileKind;
    // The last branch stands for Settings, the one kind not tested by name; a new kind needs a
    // word here as well as a case in the switch below.
    const char* kind = file.kind == Kind::Image       ? "image"
                       : file.kind == Kind::Particles ? "particles"
                       : file.kind == Kind::Effect    ? "effect"
                       : file.kind == Kind::Music     ? "music"
                                                      : "settings";
    if (!there(file.name, kind, file.screen)) return;
    switch (file.kind) {
      case Kind::Image:
        checkImage(file.name, kind, file.screen, file.rules);
        break;
      case Kind::Particles:
        checkParticles(file);
        break;
      case Kind::Effect:
      case Kind::Music:
        checkSound(file.name, kind, file.screen);
        break;
      case Kind::Settings:
        checkSettings(file);
        break;
    }
  }

  // Looks at each name at most once, and an unreadable result is kept as well. The reference stays
  // good while more images are added, because std::map does not move its elements; checkImage()
  // depends on this when it holds one result and asks for another.
  const ImageGlance& image(const std::string& name) {
    auto known = images_.find(name);
    if (known == images_.end()) known = images_.emplace(name, glanceImage(path(name))).first;
    return known->second;
  }

  void checkImage(const std::string& name, const char* kind, const std::string& screen,
                  const std::vector<screens::SizeRule>& rules) {
    const ImageGlance& found = image(name);
    // Without a readable header there is no size to hold against the rules, so the check ends
    // here.
    if (!found.readable) return problem(name, kind, screen, Status::Unreadable, found.problem);
    // The desktop decodes a PNG that lacks only its end marker.
    if (found.cut_short && !found.only_end_missing)
      return problem(name, kind, screen, Status::Unreadable, cutShortWords(found));
    const int w = static_cast<int>(found.size.width), h = static_cast<int>(found.size.height);
    std::string wrong;
    for (const screens::SizeRule& rule : rules) {
      // Stays empty when the image to compare with cannot be read. brokenRule() then lets the rule
      // pass, so that one bad file is not reported as a wrong size of another.
      std::optional<engine::Size> other;
      if (rule.kind == screens::SizeRule::Kind::SameAs) {
        const ImageGlance& that = image(rule.other);
        if (that.readable) other = that.size;
      }
      // The last argument is the box of visible pixels. Nothing is decoded here, so it is absent
      // and a Content rule passes.
      const std::string broken = brokenRule(rule, w, h, other, std::nullopt);
      if (broken.empty()) continue;
      // All the broken rules of an image share one row, separated by semicolons after its actual
      // size.
      wrong += (wrong.empty() ? "" : "; ") + broken;
    }
    if (wrong.empty()) return;
    char size[48];
    std::snprintf(size, sizeof size, "is %dx%d; ", w, h);
    problem(name, kind, screen, Status::WrongSize, size + wrong);
  }

  // Goes from the plist to the particle config and then to its texture, stopping at the first
  // fault, since each step needs the result of the one before.
  void checkParticles(const screens::PackFile& file) {
    engine::PlistValue root;
    engine::ParticleConfig config;
    std::string error;
    if (!engine::readPlistFile(path(file.name), root, error)) {
      return problem(file.name, "particles", file.screen, Status::Unreadable,
                     particlesUnreadableWords(error));
    }
    // A config that is read but leaves a message in `error` is reported too. A failure without a
    // message is put down to the root not being a dict.
    if (!engine::readParticleConfig(root, config, error) || !error.empty()) {
      return problem(file.name, "particles", file.screen, Status::Unreadable,
                     error.empty() ? "the root is not a dict" : error);
    }
    // An embedded picture settles the matter only if it unpacks and its header reads. Otherwise
    // the named file gets its turn, and a broken embedded picture with no file name ends up as a
    // missing texture name.
    if (!config.texture_image_data.empty()) {
      std::vector<std::uint8_t> embedded;
      std::string embed_error;
      engine::Size size;
      if (engine::embeddedTextureImage(config, embedded, embed_error) &&
          engine::readImageHeader(embedded, size) == engine::ImageRead::Ok)
        return;
    }
    if (config.texture_file.empty()) {
      return problem(file.name, "particles", file.screen, Status::Unreadable, noTextureWords());
    }
    std::string resolved;
    // Only the verdict is used, not `resolved`: the checks below take a name relative to the
    // folder.
    if (!engine::resolveAssetPath(folder_, config.texture_file, resolved)) {
      return problem(file.name, "particles", file.screen, Status::Unreadable,
                     textureOutsideWords(config.texture_file));
    }
    // Normalizing makes "./spark.png" and "spark.png" one texture, both for the set and for the
    // image cache.
    const std::string texture = fs::path(config.texture_file).lexically_normal().generic_string();
    // The first particle file to use a texture reports its faults; later ones that share it add no
    // row.
    if (!textures_.insert(texture).second) return;
    std::string detail;
    const Status status = presence(folder_, texture, others_, detail);
    if (status != Status::Ok) {
      // The row is filed under the texture, so the detail has to say which particle file asks for
      // it.
      return problem(texture, "image", "particles", status,
                     detail + " (texture of " + file.name + ")");
    }
    // No size rules apply to a texture: it only has to be readable and not cut short.
    checkImage(texture, "image", "particles", {});
  }

  void checkSound(const std::string& name, const char* kind, const std::string& screen) {
    struct stat info {};
    if (::stat(path(name).c_str(), &info) != 0) return;  // presence said it is a regular file
    const auto bytes = static_cast<std::uint64_t>(info.st_size);
    // Tested before the format, because an empty file would otherwise be called an unknown sound
    // and get the wrong advice.
    if (bytes == 0) return problem(name, kind, screen, Status::Unreadable, emptySoundWords());
    if (bytes > engine::sdl::kMaxSoundFileBytes)
      return problem(name, kind, screen, Status::Unreadable, soundTooLargeWords(bytes));
    std::vector<std::uint8_t> head;
    std::string error;
    // The result is not tested, as the verdict comes from the bytes in `head`: soundFormat()
    // answers Unknown for an empty one.
    engine::readRegularFileHead(path(name), kSoundHeadBytes, head, error);
    if (soundFormat(head) == SoundFormat::Unknown)
      problem(name, kind, screen, Status::Unreadable, notASoundWords());
  }

  // Asks for each key by itself and gathers the ones without a value, so that a single row lists
  // them all.
  void checkSettings(const screens::PackFile& file) {
    std::string lacking;
    for (const std::string& key : screens::packManifest().setting_keys) {
      std::string value;
      if (!screens::readSetting(folder_, key, value))
        lacking += (lacking.empty() ? "" : ", ") + key;
    }
    if (!lacking.empty())
      problem(file.name, "settings", file.screen, Status::Unreadable, missingSettingWords(lacking));
  }

  void checkFonts() {
    const std::string map = engine::sdl::kFontMapFile;
    std::string detail;
    const Status status = presence(folder_, map, others_, detail);
    std::string text;
    if (status != Status::Ok ||
        !engine::readRegularFile(path(map), engine::sdl::kMaxFontMapBytes, text, detail)) {
      // Two faults meet here. A map that is present but cannot be read still has the status Ok
      // from the presence test, which must become Unreadable for the row to count as a problem.
      // Either way the check stops, since without the map every font would add a row for the same
      // cause.
      problem(
          map, "font map", "game", status == Status::Ok ? Status::Unreadable : status,
          status == Status::Ok ? "cannot be read" : detail + "; every label uses a built-in face");
      return;
    }
    const auto listed = engine::sdl::parseFontMap(text, folder_);
    std::vector<std::string> names = screens::packManifest().fonts;
    // The fallback entry is optional: it is checked when the map lists it, and its absence is no
    // problem.
    if (listed.count("*")) names.push_back("*");
    for (const std::string& name : names) {
      const char* screen = name == "*" ? "fallback" : "labels";
      const auto files = listed.find(name);
      if (files == listed.end() || files->second.empty()) {
        problem(name, "font", screen, Status::Missing, fontNotListedWords(name));
        continue;
      }
      std::string tried;
      bool opens = false;
      // One file that looks like a font is enough, and faults of the files before it are then
      // dropped. `tried` reaches the report only when none will do, for example "a.ttf is missing;
      // b.ttf does not open as a font".
      for (const std::string& file : files->second) {
        if (looksLikeFont(file)) {
          opens = true;
          break;
        }
        std::error_code ec;
        tried += (tried.empty() ? "" : "; ") + insideFolder(file) +
                 (fs::exists(file, ec) ? " does not open as a font" : " is missing");
      }
      if (!opens) problem(name, "font", screen, Status::Unreadable, fontTriedWords(tried));
    }
  }

  // Shortens a path for display. The prefix ends in a slash, so with the folder "/pack" the file
  // "/pack/fonts/./a.ttf" becomes "fonts/a.ttf", while "/packs/a.ttf" is outside and stays as it
  // is.
  std::string insideFolder(const std::string& file) const {
    const std::string prefix = folder_ + "/";
    if (file.compare(0, prefix.size(), prefix) != 0) return file;
    return fs::path(file.substr(prefix.size())).lexically_normal().generic_string();
  }

  std::string folder_;
  std::vector<std::string> others_;
  std::map<std::string, ImageGlance> images_;
  // Normalized names of the textures already checked through some particle file.
  std::set<std::string> textures_;
  std::vector<Row> rows_;
};

}  // namespace

Report glancePack(const std::string& folder) {
  return Glance(folder).run();
}

std::string glanceLine(const Report& report, const std::string& program) {
  const int problems = report.problems();
  if (problems == 0) return {};
  // Dereferenced below without a test, which relies on problems() counting the same rows that
  // isProblem() picks.
  const Row* first = nullptr;
  for (const Row& row : report.rows) {
    if (isProblem(row.status)) {
      first = &row;
      break;
    }
  }
  char count[64];
  std::snprintf(count, sizeof count, "%d %s in the asset folder", problems,
                problems == 1 ? "problem" : "problems");
  const std::string folder = hosts::escapedText(report.folder);
  return std::string(count) + " '" + folder + "'" + (problems == 1 ? ": " : ", the first: ") +
         hosts::escapedText(first->file) + " (" + statusName(first->status) + ") " +
         hosts::escapedText(first->detail) + "; run '" + hosts::escapedText(program) +
         " check-pack " + folder + "'" + (problems == 1 ? " for the details" : " to see them all");
}

}  // namespace packcheck
