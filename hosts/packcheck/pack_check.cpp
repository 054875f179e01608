#include "hosts/packcheck/pack_check.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/asset_path.h"
#include "engine/image_header.h"
#include "engine/particle_emitter.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_image_loader.h"
#include "screens/level/ad_settings.h"
#include "screens/pack_manifest.h"

namespace packcheck {

namespace fs = std::filesystem;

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
  }
  return "?";
}

int Report::problems() const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& row) {
    return row.status != Status::Ok && row.status != Status::Unused;
  }));
}

int Report::unused() const {
  return static_cast<int>(std::count_if(
      rows.begin(), rows.end(), [](const Row& row) { return row.status == Status::Unused; }));
}

namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A folder-relative name in one spelling, so that "a//b.png" and "a/b.png" are one file.
std::string normalName(const std::string& name) {
  return fs::path(name).lexically_normal().generic_string();
}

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

// What a sound file holds, told from its first bytes as SDL_mixer tells it.
const char* soundFormat(const std::string& path) {
  unsigned char head[12] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const std::size_t n = f ? std::fread(head, 1, sizeof head, f) : 0;
  if (f) std::fclose(f);
  auto starts = [&](const char* magic, std::size_t at = 0) {
    const std::size_t len = std::char_traits<char>::length(magic);
    return n >= at + len && std::equal(magic, magic + len, head + at);
  };
  if (starts("RIFF") && starts("WAVE", 8)) return "WAV";
  if (starts("OggS")) return "Ogg";
  if (starts("fLaC")) return "FLAC";
  if (starts("ID3") || (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) return "MP3";
  return "unknown";
}

class Checker {
 public:
  explicit Checker(std::string folder) : folder_(std::move(folder)), fonts_(folder_) {}

  Report run() {
    listFolder();
    for (const screens::PackFile& file : screens::packManifest().files) {
      checkNamed(file);
      rows_.back().role = file.role;
    }
    for (const auto& [texture, users] : texture_users_) checkTexture(texture, users);
    checkFonts();
    listUnused();
    return {folder_, std::move(rows_)};
  }

 private:
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  Row& add(std::string file, std::string kind, std::string screen, Status status,
           std::string detail) {
    rows_.push_back(
        {std::move(file), std::move(kind), std::move(screen), status, std::move(detail), ""});
    return rows_.back();
  }

  void listFolder() {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path rel = it->path().lexically_relative(folder_);
      const std::string name = rel.generic_string();
      // Hidden files and folders (a generator's stamp, an editor's state) are not art.
      if (rel.filename().string().front() == '.') {
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file(ec)) {
        files_.insert(name);
        by_lower_[lower(name)].push_back(name);
      }
    }
  }

  // The status of a name that should be a file: Ok when it is one.
  Status presence(const std::string& name, std::string& detail) const {
    if (files_.count(normalName(name))) return Status::Ok;
    std::error_code ec;
    if (fs::exists(path(name), ec)) {
      detail = "is not a regular file";
      return Status::Unreadable;
    }
    detail = "not in the folder";
    auto similar = by_lower_.find(lower(normalName(name)));
    if (similar != by_lower_.end()) {
      detail += "; names are case-sensitive and the folder has '" + similar->second.front() + "'";
    }
    return Status::Missing;
  }

  void checkNamed(const screens::PackFile& file) {
    const char* kind = kindName(file.kind);
    std::string detail;
    const Status there = presence(file.name, detail);
    if (there != Status::Ok) {
      add(file.name, kind, file.screen, there, detail);
      return;
    }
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

  // An image's pixel size, or why it is not usable; decoded once per name.
  struct ImageCheck {
    std::optional<engine::Size> size;
    std::string problem;
  };

  const ImageCheck& imageCheck(const std::string& name) {
    auto known = images_checked_.find(name);
    if (known != images_checked_.end()) return known->second;
    ImageCheck check;
    std::string ignored;
    if (presence(name, ignored) == Status::Ok) {
      engine::Size claimed;
      engine::ImageRead read = engine::ImageRead::Unreadable;
      if (SDL_Surface* surface =
              engine::sdl::SdlImageLoader::decodeFile(path(name), claimed, read, check.problem)) {
        check.size = engine::Size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
        SDL_FreeSurface(surface);
      } else if (read == engine::ImageRead::TooLarge) {
        check.problem += formatted(" (%dx%d; at most %u a side)", static_cast<int>(claimed.width),
                                   static_cast<int>(claimed.height),
                                   static_cast<unsigned>(engine::kMaxImageSide));
      }
    }
    return images_checked_.emplace(name, std::move(check)).first->second;
  }

  std::optional<engine::Size> imageSize(const std::string& name) { return imageCheck(name).size; }

  void checkImage(const std::string& name, const std::string& kind, const std::string& screen,
                  const std::vector<screens::SizeRule>& rules, const std::string& note = "") {
    const ImageCheck& checked = imageCheck(name);
    const std::optional<engine::Size>& size = checked.size;
    if (!size) {
      add(name, kind, screen, Status::Unreadable,
          "does not decode as an image: " + checked.problem);
      return;
    }
    const int w = static_cast<int>(size->width), h = static_cast<int>(size->height);
    std::string wrong;
    for (const screens::SizeRule& rule : rules) {
      const std::string broken = brokenRule(rule, w, h);
      if (broken.empty()) continue;
      if (!wrong.empty()) wrong += "; ";
      wrong += broken;
    }
    std::string detail = formatted("%dx%d", w, h);
    if (!note.empty()) detail += ", " + note;
    if (!wrong.empty()) {
      add(name, kind, screen, Status::WrongSize, formatted("is %dx%d; ", w, h) + wrong);
      return;
    }
    add(name, kind, screen, Status::Ok, detail);
  }

  // Empty when the rule holds; else what was expected and why.
  std::string brokenRule(const screens::SizeRule& rule, int w, int h) {
    using Kind = screens::SizeRule::Kind;
    switch (rule.kind) {
      case Kind::Exact:
        if (w == rule.width && h == rule.height) return {};
        return formatted("expected %dx%d (%s)", rule.width, rule.height, rule.why.c_str());
      case Kind::AtLeast:
        if ((rule.width == 0 || w >= rule.width) && (rule.height == 0 || h >= rule.height))
          return {};
        return "expected at least " + bound(rule) + " (" + rule.why + ")";
      case Kind::AtMost:
        if ((rule.width == 0 || w <= rule.width) && (rule.height == 0 || h <= rule.height))
          return {};
        return "expected at most " + bound(rule) + " (" + rule.why + ")";
      case Kind::SameAs: {
        // An unreadable `other` is reported on its own row.
        const std::optional<engine::Size> other = imageSize(rule.other);
        if (!other || (static_cast<int>(other->width) == w && static_cast<int>(other->height) == h))
          return {};
        return formatted("expected %dx%d like %s (%s)", static_cast<int>(other->width),
                         static_cast<int>(other->height), rule.other.c_str(), rule.why.c_str());
      }
    }
    return {};
  }

  static std::string bound(const screens::SizeRule& rule) {
    if (rule.width == 0) return formatted("%d high", rule.height);
    if (rule.height == 0) return formatted("%d wide", rule.width);
    return formatted("%dx%d", rule.width, rule.height);
  }

  void checkParticles(const screens::PackFile& file) {
    engine::PlistValue root;
    engine::ParticleConfig config;
    std::string error;
    if (!engine::readPlistFile(path(file.name), root, error)) {
      add(file.name, "particles", file.screen, Status::Unreadable, error);
      return;
    }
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
      add(file.name, "particles", file.screen, Status::Unreadable,
          "names no texture (textureFileName)");
      return;
    }
    std::string resolved;
    if (!engine::resolveAssetPath(folder_, config.texture_file, resolved)) {
      add(file.name, "particles", file.screen, Status::Unreadable,
          "texture '" + config.texture_file + "' is not a name inside the folder");
      return;
    }
    const std::string texture = normalName(config.texture_file);
    texture_users_[texture].push_back(file.name);
    add(file.name, "particles", file.screen, Status::Ok, detail + ", texture " + texture);
  }

  void checkTexture(const std::string& texture, const std::vector<std::string>& users) {
    std::string named_by = "texture of ";
    for (std::size_t i = 0; i < users.size(); ++i) named_by += (i ? ", " : "") + users[i];
    std::string detail;
    const Status there = presence(texture, detail);
    if (there != Status::Ok) {
      add(texture, "image", "particles", there, detail + " (" + named_by + ")");
      return;
    }
    used_.insert(texture);
    checkImage(texture, "image", "particles", {}, named_by);
  }

  void checkSound(const screens::PackFile& file) {
    const bool music = file.kind == screens::PackFileKind::Music;
    const char* kind = music ? "music" : "effect";
    const std::string where = path(file.name);
    const char* format = soundFormat(where);
    int frequency = 0, channels = 0;
    Uint16 sample_format = 0;
    if (Mix_QuerySpec(&frequency, &sample_format, &channels) == 0) {
      add(file.name, kind, file.screen, Status::Unreadable,
          "cannot be decoded here: no sound decoder is open");
      return;
    }
    double seconds = 0;
    if (music) {
      // The backend streams the music with Mix_LoadMUS.
      Mix_Music* track = Mix_LoadMUS(where.c_str());
      if (track == nullptr) {
        add(file.name, kind, file.screen, Status::Unreadable,
            formatted("does not decode as music (%s data): %s", format, Mix_GetError()));
        return;
      }
      seconds = Mix_MusicDuration(track);
      Mix_FreeMusic(track);
      if (seconds < 0) {
        add(file.name, kind, file.screen, Status::Ok, formatted("%s data, length unknown", format));
        return;
      }
    } else {
      // The backend decodes effects whole with Mix_LoadWAV, by content.
      Mix_Chunk* chunk = Mix_LoadWAV(where.c_str());
      if (chunk == nullptr) {
        add(file.name, kind, file.screen, Status::Unreadable,
            formatted("does not decode as sound (%s data): %s", format, Mix_GetError()));
        return;
      }
      const double bytes_per_second =
          static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(sample_format) / 8);
      seconds = bytes_per_second > 0 ? chunk->alen / bytes_per_second : 0;
      Mix_FreeChunk(chunk);
    }
    if (seconds <= 0) {
      add(file.name, kind, file.screen, Status::Unreadable,
          formatted("%s data that holds no sound", format));
      return;
    }
    add(file.name, kind, file.screen, Status::Ok, formatted("%s data, %.2f s", format, seconds));
  }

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
      add(file.name, "settings", file.screen, Status::Unreadable, "no value for " + lacking);
      return;
    }
    add(file.name, "settings", file.screen, Status::Ok, found);
  }

  void checkFonts() {
    const std::string map = engine::sdl::kFontMapFile;
    std::string detail;
    const Status there = presence(map, detail);
    if (there != Status::Ok || !fonts_.mapFound()) {
      add(map, "font map", "game", there == Status::Ok ? Status::Unreadable : there,
          there == Status::Ok ? "cannot be read" : detail + "; every label uses a built-in face");
      return;
    }
    used_.insert(map);
    add(map, "font map", "game", Status::Ok, "read");
    std::vector<std::string> names = screens::packManifest().fonts;
    // The fallback face, when the map gives one, is checked as well.
    if (!fonts_.listedFiles("*").empty()) names.push_back("*");
    for (const std::string& name : names) checkFont(name);
  }

  void checkFont(const std::string& name) {
    const std::vector<std::string> files = fonts_.listedFiles(name);
    const char* screen = name == "*" ? "fallback" : "labels";
    if (files.empty()) {
      add(name, "font", screen, Status::Missing,
          std::string(engine::sdl::kFontMapFile) + " lists no file for it");
      return;
    }
    std::string tried;
    for (const std::string& file : files) {
      const std::string shown = insideFolder(file);
      if (fonts_.opens(file)) {
        if (shown != file) used_.insert(shown);
        add(name, "font", screen, Status::Ok, shown);
        return;
      }
      std::error_code ec;
      tried += (tried.empty() ? "" : "; ") + shown +
               (fs::exists(file, ec) ? " does not open as a font" : " is missing");
    }
    add(name, "font", screen, Status::Unreadable, tried);
  }

  // A font file as the report shows it: relative when it lies in the folder.
  std::string insideFolder(const std::string& file) const {
    const std::string prefix = folder_ + "/";
    if (file.compare(0, prefix.size(), prefix) != 0) return file;
    return normalName(file.substr(prefix.size()));
  }

  void listUnused() {
    for (const std::string& name : files_) {
      if (used_.count(name)) continue;
      add(name, "file", "", Status::Unused, "the game never uses it");
    }
  }

  std::string folder_;
  engine::sdl::SdlImageLoader images_;
  engine::sdl::FontMap fonts_;
  std::set<std::string> files_;  // every regular file, folder-relative, sorted
  std::map<std::string, std::vector<std::string>> by_lower_;
  std::set<std::string> used_;
  std::map<std::string, ImageCheck> images_checked_;
  std::map<std::string, std::vector<std::string>> texture_users_;  // texture → particle files
  std::vector<Row> rows_;
};

}  // namespace

Decoders::Decoders() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  mixer_ = audio_ && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!mixer_) std::fprintf(stderr, "check-pack: no sound decoder: %s\n", SDL_GetError());
}

Decoders::~Decoders() {
  if (mixer_) Mix_CloseAudio();
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  IMG_Quit();
}

Report checkPack(const std::string& folder) {
  return Checker(folder).run();
}

}  // namespace packcheck
