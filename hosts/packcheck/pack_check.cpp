/*
 * Turns an asset folder into a Report of rows, one verdict per checked item, for the desktop
 * build, the web build or both. A Checker holds the state of one check: it walks the folder,
 * judges the files the manifest names, then the textures those particle files point at, then the
 * fonts, and last lists what nothing claimed. Two members carry data between these stages: used_
 * collects the claimed names and texture_users_ the textures still to be checked, so the order of
 * the stages matters. Sounds need an open SDL_mixer device, which a Decoders object provides and
 * which must exist before checkPack runs.
 */
#include "hosts/packcheck/pack_check.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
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
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sdl/sdl_sound_file.h"
#include "hosts/packcheck/file_presence.h"
#include "hosts/packcheck/folder_walk.h"
#include "hosts/packcheck/image_glance.h"
#include "hosts/packcheck/pack_words.h"
#include "hosts/packcheck/size_rules.h"
#include "screens/level/ad_settings.h"
#include "screens/pack_manifest.h"

namespace packcheck {

namespace fs = std::filesystem;

// These words are input as well as output: parseTarget compares its text with them, so changing
// one changes what it accepts.
const char* targetName(Target target) {
  switch (target) {
    case Target::All:
      return "all";
    case Target::Desktop:
      return "desktop";
    case Target::Web:
      return "web";
  }
  return "all";
}

// The match is exact, case included. When nothing matches, `out` keeps the value it had.
bool parseTarget(const std::string& text, Target& out) {
  for (Target target : {Target::All, Target::Desktop, Target::Web}) {
    if (text == targetName(target)) {
      out = target;
      return true;
    }
  }
  return false;
}

const char* statusName(Status status) {
  switch (status) {
    case Status::Ok:
      return "ok";
    case Status::Missing:
      return "missing";
    case Status::Unreadable:
      return "unreadable";
    case Status::WrongSize:
      return "wrong size";
    case Status::Unused:
      return "unused";
    case Status::Skipped:
      return "skipped";
  }
  return "?";
}

// Written by exclusion, so a status added later counts as a problem until it is named here.
bool isProblem(Status status) {
  return status != Status::Ok && status != Status::Unused && status != Status::Skipped;
}

// Counts rows, not files: a file that is reported twice counts twice.
int Report::problems() const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                        [](const Row& row) { return isProblem(row.status); }));
}

int Report::unused() const {
  return static_cast<int>(std::count_if(
      rows.begin(), rows.end(), [](const Row& row) { return row.status == Status::Unused; }));
}

int Report::skipped() const {
  return static_cast<int>(std::count_if(
      rows.begin(), rows.end(), [](const Row& row) { return row.status == Status::Skipped; }));
}

// Does not test for a folder itself: the caller must already know that `folder` is not one, since
// anything that exists is described here as a file. The error_code overload keeps a failed lookup
// from throwing.
Report notAFolderReport(const std::string& folder, Target target) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  Row row{folder, "folder", "", Status::Missing, "", "the asset folder", ""};
  if (fs::exists(status)) {
    row.status = Status::Unreadable;
    row.detail = "is a file, not a folder: give the folder that holds the pack's files";
  } else {
    row.detail = "is not there: give the folder that holds the pack's files";
  }
  return {folder, target, {row}};
}

namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut off by vsnprintf, so this is for short pieces of numbers and
// fixed words; the callers join file names, which can be long, with + instead.
std::string formatted(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A folder-relative name in one spelling, so that "a//b.png" and "a/b.png" are one file.
std::string normalName(const std::string& name) {
  // Works on the text alone and never looks at the disk: "a/./b.png" and "c/../a/b.png" both give
  // "a/b.png", but a symbolic link keeps its own name. Names put in used_ need this spelling,
  // because listUnused looks them up by plain comparison.
  return fs::path(name).lexically_normal().generic_string();
}

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a kind is added.
const char* kindName(screens::PackFileKind kind) {
  switch (kind) {
    case screens::PackFileKind::Image:
      return "image";
    case screens::PackFileKind::Particles:
      return "particles";
    case screens::PackFileKind::Effect:
      return "effect";
    case screens::PackFileKind::Music:
      return "music";
    case screens::PackFileKind::Settings:
      return "settings";
  }
  return "file";
}

// The decoders' own complaints (libpng's warnings on a damaged file) are the report's to put
// in words: standard error is closed to them while one file is decoded.
class QuietStandardError {
 public:
  // The swap is made on the descriptor, not on the stderr stream, so that output written by C
  // libraries is caught too. It holds for the whole process: what another thread writes meanwhile
  // is lost as well. The flush first sends out text buffered earlier, which would otherwise end up
  // in /dev/null. If dup fails, nothing is redirected, because there would be no way back.
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  // Flushes before restoring, so that text buffered during the quiet time goes to /dev/null and
  // does not appear afterwards. Closing saved_ matters because one object is made per decoded
  // image, and each would otherwise leak a descriptor.
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Where the visible pixels of a decoded image lie.
ContentBox contentBox(SDL_Surface* surface) {
  ContentBox box;
  // RGBA32 means the bytes R, G, B, A in that order in memory on any machine, which is why the
  // loop can read alpha at offset 3 of each pixel whatever format the decoder produced.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return {true, 0, 0, surface->w, surface->h};  // judged as cropped
  // The bounds start inside out, so the first visible pixel sets all four, and right stays -1 when
  // there is none.
  int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, since a surface may pad its rows beyond 4 bytes times the width.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[4 * x + 3] < screens::kVisibleAlpha) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  SDL_FreeSurface(rgba);
  // A fully transparent image gives the default box.
  if (right < 0) return box;
  // The bounds are inclusive, hence the + 1: visible columns 3 to 7 give left 3 and width 5.
  return {true, left, top, right - left + 1, bottom - top + 1};
}

// The first bytes of a file (fewer when it is shorter); empty when it cannot be read.
std::vector<std::uint8_t> headOf(const std::string& path, std::size_t bytes) {
  std::vector<std::uint8_t> head;
  std::string problem;
  engine::readRegularFileHead(path, bytes, head, problem);
  return head;
}

// Serves a single run: the sets and caches are never cleared, and run() moves the rows out at its
// end.
class Checker {
 public:
  Checker(std::string folder, Target target)
      : folder_(std::move(folder)), target_(target), fonts_(folder_) {}

  // The order of the steps is fixed by what they share. The walk comes first because presenceOf
  // needs others_; the manifest's files come before the textures because checkParticles fills
  // texture_users_; listUnused comes after every step that adds to used_.
  Report run() {
    walk_ = walkFolder(folder_);
    others_ = filesNotNamed(walk_.files);
    for (const screens::PackFile& file : screens::packManifest().files) {
      checkNamed(file);
      // Relies on checkNamed adding exactly one row on each of its paths. A path that adds none
      // would put the role on the previous file's row, or touch an empty vector for the first
      // file.
      rows_.back().role = file.role;
    }
    // A texture shared by several particle files is checked once, with all of its users named in
    // its row.
    for (const auto& [texture, users] : texture_users_) checkTexture(texture, users);
    checkFonts();
    listUnused();
    listGaps();
    return {folder_, target_, std::move(rows_)};
  }

 private:
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Target::All satisfies both this and checksDesktop, so a fault in one build can be told from a
  // fault in all builds checked.
  bool checksWeb() const { return target_ != Target::Desktop; }
  bool checksDesktop() const { return target_ != Target::Web; }

  // The reference points into rows_ and is good until the next add, which may move the vector's
  // storage; callers use it at once to set `target`. Role and target start empty.
  Row& add(std::string file, std::string kind, std::string screen, Status status,
           std::string detail) {
    rows_.push_back(
        {std::move(file), std::move(kind), std::move(screen), status, std::move(detail), "", ""});
    return rows_.back();
  }

  Status presenceOf(const std::string& name, std::string& detail) const {
    return presence(folder_, name, others_, detail);
  }

  void checkNamed(const screens::PackFile& file) {
    const char* kind = kindName(file.kind);
    std::string detail;
    const Status there = presenceOf(file.name, detail);
    if (there != Status::Ok) {
      add(file.name, kind, file.screen, there, detail);
      return;
    }
    // Marked before the content is judged, so that a damaged file is reported as unreadable and
    // not a second time as unused.
    used_.insert(normalName(file.name));
    switch (file.kind) {
      case screens::PackFileKind::Image:
        checkImage(file.name, kind, file.screen, file.rules);
        break;
      case screens::PackFileKind::Particles:
        checkParticles(file);
        break;
      case screens::PackFileKind::Effect:
      case screens::PackFileKind::Music:
        checkSound(file);
        break;
      case screens::PackFileKind::Settings:
        checkSettings(file);
        break;
    }
  }

  // What decoding an image found; each name is decoded once.
  struct ImageCheck {
    // Empty exactly when `problem` is set. A fault that concerns the browser alone leaves the size
    // in place.
    std::optional<engine::Size> size;
    std::optional<ContentBox> content;
    std::string problem;      // why it cannot be used at all
    std::string web_problem;  // why the browser build cannot use it
  };

  // Finding the visible box visits every pixel, so it is asked for when a rule depends on it and
  // skipped otherwise.
  bool needsContent(const std::vector<screens::SizeRule>& rules) {
    return std::any_of(rules.begin(), rules.end(), [](const screens::SizeRule& rule) {
      return rule.kind == screens::SizeRule::Kind::Content;
    });
  }

  // The cheap glance at header and tail runs first, and the full decode follows for files that
  // pass it. The returned reference stays valid while more images are checked, because a std::map
  // never moves its entries; checkImage depends on this when it looks up a second image while
  // still holding the first result.
  const ImageCheck& imageCheck(const std::string& name, bool content = false) {
    auto known = images_checked_.find(name);
    if (known != images_checked_.end()) return known->second;
    ImageCheck check;
    std::string ignored;
    const ImageGlance glance = glanceImage(path(name));
    if (!glance.readable) {
      check.problem = glance.problem;
    } else {
      engine::Size claimed;
      engine::ImageRead read = engine::ImageRead::Unreadable;
      std::string problem;
      SDL_Surface* surface = nullptr;
      {
        // Lives in a block of its own, so that standard error is back as soon as the decoder
        // returns.
        QuietStandardError quiet;
        surface = engine::sdl::SdlImageLoader::decodeFile(path(name), claimed, read, problem);
      }
      if (surface != nullptr) {
        check.size = engine::Size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
        // Has to happen before the surface is freed; the result keeps the numbers, not the pixels.
        if (content) check.content = contentBox(surface);
        SDL_FreeSurface(surface);
        // A JPEG cut short decodes with its missing rows grey; a PNG that lacks only its
        // end decodes here but not in the browser's decoder.
        if (glance.cut_short && std::string(glance.format) == "JPEG") {
          check.problem = cutShortWords(glance) + " (the picture's missing part shows grey)";
          // Dropping the size is what makes checkImage report the file as unreadable, and a SameAs
          // rule that refers to it finds no size to compare with.
          check.size.reset();
        } else if (glance.cut_short) {
          check.web_problem = cutShortWords(glance) + " (the browser build does not show it)";
        }
      } else if (glance.cut_short) {
        check.problem = cutShortWords(glance);
      } else {
        // Reached when the tail gave no warning: the end marker is in place but the data between
        // is bad, or the file is a GIF, whose end is not examined.
        check.problem = std::string("is damaged: its ") + glance.format +
                        " data does not decode; export it again";
      }
    }
    return images_checked_.emplace(name, std::move(check)).first->second;
  }

  std::optional<engine::Size> imageSize(const std::string& name) { return imageCheck(name).size; }

  // Gives one row, with the widest fault first: an image no build can use, then a size that breaks
  // the layout, then a fault in the browser alone. A web-only fault therefore never hides one that
  // also breaks the desktop.
  void checkImage(const std::string& name, const std::string& kind, const std::string& screen,
                  const std::vector<screens::SizeRule>& rules, const std::string& note = "") {
    const ImageCheck& checked = imageCheck(name, needsContent(rules));
    if (!checked.size) {
      add(name, kind, screen, Status::Unreadable, checked.problem);
      return;
    }
    const int w = static_cast<int>(checked.size->width), h = static_cast<int>(checked.size->height);
    std::string wrong;
    for (const screens::SizeRule& rule : rules) {
      // Stays empty when the other image has no usable size; brokenRule is handed that absence and
      // decides what it means.
      std::optional<engine::Size> other;
      if (rule.kind == screens::SizeRule::Kind::SameAs) other = imageSize(rule.other);
      const std::string broken = brokenRule(rule, w, h, other, checked.content);
      if (broken.empty()) continue;
      // All broken rules are gathered into one detail, so a single new export can put them all
      // right.
      if (!wrong.empty()) wrong += "; ";
      wrong += broken;
    }
    if (!wrong.empty()) {
      add(name, kind, screen, Status::WrongSize, formatted("is %dx%d; ", w, h) + wrong);
      return;
    }
    // With both builds checked the row is marked "web"; with the web alone the mark stays empty,
    // because the fault then breaks every build checked.
    if (!checked.web_problem.empty() && checksWeb()) {
      add(name, kind, screen, Status::Unreadable, checked.web_problem).target =
          checksDesktop() ? "web" : "";
      return;
    }
    std::string detail = formatted("%dx%d", w, h);
    if (!note.empty()) detail += ", " + note;
    add(name, kind, screen, Status::Ok, detail);
  }

  // The texture is looked for in two places, in this order: image data embedded in the file, then
  // the file name it gives. Anything that fails before that point ends the check with one
  // unreadable row.
  void checkParticles(const screens::PackFile& file) {
    engine::PlistValue root;
    engine::ParticleConfig config;
    std::string error;
    if (!engine::readPlistFile(path(file.name), root, error)) {
      add(file.name, "particles", file.screen, Status::Unreadable, particlesUnreadableWords(error));
      return;
    }
    // The parser may succeed and still leave a message in `error`; that counts as a failure here
    // too. The fallback words cover the reverse case, a failure without a message.
    if (!engine::readParticleConfig(root, config, error) || !error.empty()) {
      add(file.name, "particles", file.screen, Status::Unreadable,
          error.empty() ? "the root is not a dict" : error);
      return;
    }
    std::string detail =
        formatted("%s mode, %d particles",
                  config.emitter_type == engine::EmitterType::Radius ? "radius" : "gravity",
                  config.max_particles);
    if (config.emissionRate() <= 0) detail += ", emits nothing";
    // An embedded image that reads well settles the matter: the function returns without recording
    // textureFileName, so a texture file named there is not claimed by this particle file. If the
    // image cannot be read, the detail says so and the check goes on to the file name.
    if (!config.texture_image_data.empty()) {
      std::vector<std::uint8_t> image;
      std::string embed_error;
      engine::Size size;
      if (engine::embeddedTextureImage(config, image, embed_error) &&
          images_.imageSizeFromMemory(image, size) == engine::ImageRead::Ok) {
        add(file.name, "particles", file.screen, Status::Ok,
            detail + formatted(", embedded %dx%d texture", static_cast<int>(size.width),
                               static_cast<int>(size.height)));
        return;
      }
      detail += ", embedded texture unreadable so textureFileName is used";
    }
    if (config.texture_file.empty()) {
      add(file.name, "particles", file.screen, Status::Unreadable, noTextureWords());
      return;
    }
    std::string resolved;
    // Asked for its yes or no; the resolved path itself is not used, because later steps work with
    // folder-relative names.
    if (!engine::resolveAssetPath(folder_, config.texture_file, resolved)) {
      add(file.name, "particles", file.screen, Status::Unreadable,
          textureOutsideWords(config.texture_file));
      return;
    }
    const std::string texture = normalName(config.texture_file);
    // The texture's own check waits for checkTexture, after all particle files are read. This row
    // is Ok even if the texture proves missing or damaged, since that gets a row of its own.
    texture_users_[texture].push_back(file.name);
    add(file.name, "particles", file.screen, Status::Ok, detail + ", texture " + texture);
  }

  void checkTexture(const std::string& texture, const std::vector<std::string>& users) {
    std::string named_by = "texture of ";
    // Two users give "texture of a.plist, b.plist".
    for (std::size_t i = 0; i < users.size(); ++i) named_by += (i ? ", " : "") + users[i];
    std::string detail;
    const Status there = presenceOf(texture, detail);
    if (there != Status::Ok) {
      add(texture, "image", "particles", there, detail + " (" + named_by + ")");
      return;
    }
    used_.insert(texture);
    // No size rules are passed, so any picture that decodes will do.
    checkImage(texture, "image", "particles", {}, named_by);
  }

  // Goes from cheap tests to costly ones: file size, first bytes, then a real decode in the way
  // the player does it. Each failure ends with its own row, so later steps can count on the
  // earlier ones having passed.
  void checkSound(const screens::PackFile& file) {
    const bool music = file.kind == screens::PackFileKind::Music;
    const char* kind = music ? "music" : "effect";
    const std::string where = path(file.name);
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(where, ec);
    // The error must be tested before the number, because a failed file_size returns the largest
    // possible value, which would read as a huge file. On an error the opener below gets to report
    // the trouble.
    if (!ec && bytes == 0) {
      add(file.name, kind, file.screen, Status::Unreadable, emptySoundWords());
      return;
    }
    if (!ec && bytes > engine::sdl::kMaxSoundFileBytes) {
      add(file.name, kind, file.screen, Status::Unreadable, soundTooLargeWords(bytes));
      return;
    }
    // Judged by the content, not by the extension, so a file with the wrong suffix is described by
    // what it holds.
    const SoundFormat format = soundFormat(headOf(where, kSoundHeadBytes));
    const char* format_name = soundFormatName(format);
    int frequency = 0, channels = 0;
    Uint16 sample_format = 0;
    // Returns 0 when no mixer device is open. Otherwise it gives the device's output format, which
    // the length of an effect is worked out from below.
    if (Mix_QuerySpec(&frequency, &sample_format, &channels) == 0) {
      add(file.name, kind, file.screen, Status::Unreadable,
          "cannot be decoded here: no sound decoder is open");
      return;
    }
    double seconds = 0;
    std::string problem;
    engine::sdl::SoundRead read = engine::sdl::SoundRead::NotRead;
    if (music) {
      // Streamed by the player from the file, as here.
      Mix_Music* track = engine::sdl::openMusicFile(where, problem, read);
      if (track != nullptr) {
        // Negative when the length cannot be told; that is kept as -1, apart from 0, which means
        // no sound at all.
        seconds = Mix_MusicDuration(track);
        Mix_FreeMusic(track);
        if (seconds < 0) seconds = -1;
      }
    } else {
      // Decoded whole by the player, as here.
      Mix_Chunk* chunk = engine::sdl::decodeEffectFile(where, problem, read);
      if (chunk != nullptr) {
        // An effect is held in the device's output format, not the file's. At 44100 Hz, 2 channels
        // and 16 bits a second takes 44100 * 2 * 2 = 176400 bytes, so a chunk of 88200 bytes lasts
        // 0.5 s.
        const double bytes_per_second =
            static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(sample_format) / 8);
        seconds = bytes_per_second > 0 ? chunk->alen / bytes_per_second : 0;
        Mix_FreeChunk(chunk);
      }
    }
    if (read == engine::sdl::SoundRead::NotRead) {
      add(file.name, kind, file.screen, Status::Unreadable,
          "could not be read: check that the file may be read");
      return;
    }
    if (read == engine::sdl::SoundRead::NotDecoded) {
      add(file.name, kind, file.screen, Status::Unreadable,
          format == SoundFormat::Unknown
              ? notASoundWords()
              : std::string("holds ") + format_name +
                    " data that does not decode (damaged or cut short): export it again");
      return;
    }
    // Comes after the tests of `read`, because a sound that failed to open also leaves seconds at
    // 0. An unknown length is -1 and passes.
    if (seconds == 0) {
      add(file.name, kind, file.screen, Status::Unreadable,
          std::string(format_name) + " data that holds no sound: export the sound again");
      return;
    }
    // Last of the faults, so that a file already known to be bad for both builds is never labelled
    // as a browser matter.
    if (checksWeb() && !browserPlays(format)) {
      add(file.name, kind, file.screen, Status::Unreadable,
          std::string("holds ") + format_name +
              " data, which the browser build does not play: save it as Ogg Vorbis, MP3 or WAV")
          .target = checksDesktop() ? "web" : "";
      return;
    }
    add(file.name, kind, file.screen, Status::Ok,
        seconds < 0 ? formatted("%s data, length unknown", format_name)
                    : formatted("%s data, %.2f s", format_name, seconds));
  }

  // A single lacking key fails the file, and the row then names the lacking keys alone. Otherwise
  // it shows the values as "key=value" pairs, in the manifest's order of keys.
  void checkSettings(const screens::PackFile& file) {
    std::string found, lacking;
    for (const std::string& key : screens::packManifest().setting_keys) {
      std::string value;
      if (screens::readSetting(folder_, key, value)) {
        found += (found.empty() ? "" : ", ") + key + "=" + value;
      } else {
        lacking += (lacking.empty() ? "" : ", ") + key;
      }
    }
    if (!lacking.empty()) {
      add(file.name, "settings", file.screen, Status::Unreadable, missingSettingWords(lacking));
      return;
    }
    add(file.name, "settings", file.screen, Status::Ok, found);
  }

  void checkFonts() {
    const std::string map = engine::sdl::kFontMapFile;
    std::string detail;
    const Status there = presenceOf(map, detail);
    // Two different failures meet here: the map is absent, or it is there but FontMap could not
    // take it. Either way the faces are not checked one by one, as there is no list to check them
    // against.
    if (there != Status::Ok || !fonts_.mapFound()) {
      add(map, "font map", "game", there == Status::Ok ? Status::Unreadable : there,
          there == Status::Ok ? "cannot be read" : detail + "; every label uses a built-in face");
      return;
    }
    used_.insert(map);
    add(map, "font map", "game", Status::Ok, "read");
    // A copy, because the fallback's name may be appended and the manifest's own list must stay as
    // it is.
    std::vector<std::string> names = screens::packManifest().fonts;
    // The fallback face, when the map gives one, is checked as well.
    if (!fonts_.listedFiles("*").empty()) names.push_back("*");
    for (const std::string& name : names) checkFont(name);
  }

  // Tries the files in the order the map lists them and stops at the first that opens; those after
  // it are neither opened nor marked as used. When none opens, the row tells for each file whether
  // it is missing or not a font.
  void checkFont(const std::string& name) {
    const std::vector<std::string> files = fonts_.listedFiles(name);
    const char* screen = name == "*" ? "fallback" : "labels";
    if (files.empty()) {
      add(name, "font", screen, Status::Missing, fontNotListedWords(name));
      return;
    }
    std::string tried;
    for (const std::string& file : files) {
      const std::string shown = insideFolder(file);
      if (fonts_.opens(file)) {
        // insideFolder changes a path that lies in the folder and returns others as they were, so
        // a difference means the file is one the walk could have listed.
        if (shown != file) used_.insert(shown);
        add(name, "font", screen, Status::Ok, shown);
        return;
      }
      std::error_code ec;
      tried += (tried.empty() ? "" : "; ") + shown +
               (fs::exists(file, ec) ? " does not open as a font" : " is missing");
    }
    add(name, "font", screen, Status::Unreadable, fontTriedWords(tried));
  }

  // A font file as the report shows it: relative when it lies in the folder.
  std::string insideFolder(const std::string& file) const {
    // The slash keeps a neighbour out: for the folder "/packs/a", the file "/packs/ab/x.ttf" does
    // not match.
    const std::string prefix = folder_ + "/";
    if (file.compare(0, prefix.size(), prefix) != 0) return file;
    return normalName(file.substr(prefix.size()));
  }

  // Must run after all the checks, since a name not yet in used_ is reported as unused.
  void listUnused() {
    for (const std::string& name : walk_.files) {
      if (used_.count(name)) continue;
      add(name, "file", "", Status::Unused, "the game never uses it");
    }
  }

  void listGaps() {
    for (const FolderWalk::Gap& gap : walk_.gaps) {
      add(gap.folder.empty() ? "." : gap.folder, "folder", "", Status::Skipped,
          gap.why + "; files the game names are checked wherever they are");
    }
    // The remaining gaps share one row: 8 listed gaps and 3 more make 9 rows, and
    // Report::skipped() counts 9, not 11.
    if (walk_.more_gaps > 0) {
      add("...", "folder", "", Status::Skipped,
          formatted("%zu more folders were not looked into", walk_.more_gaps));
    }
  }

  // Must stay declared before fonts_: members are built in the order of declaration, and the
  // constructor builds fonts_ from this one.
  std::string folder_;
  Target target_;
  // Needed for textures embedded in particle files; image files go through the static decodeFile.
  engine::sdl::SdlImageLoader images_;
  engine::sdl::FontMap fonts_;
  FolderWalk walk_;
  std::vector<std::string> others_;  // files the game does not name, for near-miss hints
  // Folder-relative names in normalName's spelling, matched against walk_.files.
  std::set<std::string> used_;
  std::map<std::string, ImageCheck> images_checked_;
  std::map<std::string, std::vector<std::string>> texture_users_;  // texture → particle files
  std::vector<Row> rows_;
};

}  // namespace

Decoders::Decoders() {
  // Has to come before the audio subsystem starts, which is when SDL picks its driver. The
  // override priority makes it win over a driver set in the environment.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // Tried only when the audio subsystem started. On failure the object still exists with
  // soundReady() false, and images can be checked as usual.
  mixer_ = audio_ && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!mixer_) std::fprintf(stderr, "check-pack: no sound decoder could be opened\n");
}

// Undoes the constructor in reverse, the mixer before the audio subsystem it runs on, and closes
// of these two just what was opened.
Decoders::~Decoders() {
  if (mixer_) Mix_CloseAudio();
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  IMG_Quit();
}

// A new Checker for each call, so no cached image or claimed name carries over from one folder to
// the next.
Report checkPack(const std::string& folder, Target target) {
  return Checker(folder, target).run();
}

}  // namespace packcheck
