#include "hosts/packcheck/check_pack_command.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "hosts/packcheck/pack_check.h"
#include "hosts/packcheck/pack_report.h"

namespace {

constexpr const char* kUsage = "usage: hidden-objects check-pack DIR [--json]\n";

// The engine's own log lines (a plist's parse error, a refused path) are already in the
// report; they are kept off the terminal.
class QuietLog : public engine::LogSink {
 public:
  void write(const std::string& /*line*/) override {}
};

// Opens what decoding needs and closes it again: no window, and sound on SDL's dummy driver,
// so a check runs the same on a machine without a display or a sound card.
class Decoders {
 public:
  Decoders() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    mixer_ = audio_ && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (!mixer_) std::fprintf(stderr, "check-pack: no sound decoder: %s\n", SDL_GetError());
  }
  ~Decoders() {
    if (mixer_) Mix_CloseAudio();
    if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    IMG_Quit();
  }
  Decoders(const Decoders&) = delete;
  Decoders& operator=(const Decoders&) = delete;

 private:
  bool audio_ = false;
  bool mixer_ = false;
};

}  // namespace

int runCheckPack(int argc, char** argv) {
  std::string folder;
  bool json = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argv[i][0] == '-' || !folder.empty()) {
      std::fprintf(stderr, "check-pack: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    } else {
      folder = argv[i];
    }
  }
  if (folder.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "check-pack: '%s' is not a folder\n", folder.c_str());
    return 1;
  }

  QuietLog log;
  engine::Platform platform;
  platform.log = &log;
  engine::install(platform, {folder, ""});
  packcheck::Report report;
  {
    Decoders decoders;
    report = packcheck::checkPack(folder);
  }
  engine::shutdown();

  const std::string text = json ? packcheck::reportJson(report) : packcheck::reportTable(report);
  std::fputs(text.c_str(), stdout);
  return report.usable() ? 0 : 1;
}
