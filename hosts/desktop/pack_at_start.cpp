#include "hosts/desktop/pack_at_start.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/engine.h"
#include "hosts/common/terminal_text.h"
#include "hosts/packcheck/pack_glance.h"

namespace desktop {

namespace {

class QuietLog : public engine::LogSink {
 public:
  void write(const std::string& /*line*/) override {}
};

}  // namespace

int lookAtPackAtStart(const std::string& assets) {
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    const packcheck::Report refused =
        packcheck::notAFolderReport(assets, packcheck::Target::Desktop);
    std::fprintf(stderr, "hidden-objects play: --assets '%s' %s\n",
                 hosts::escapedText(assets).c_str(), refused.rows.front().detail.c_str());
    return 2;
  }
  // The command named is this very program, wherever it was started from.
  std::string program = "hidden-objects";
  if (char* base = SDL_GetBasePath()) {
    program = std::string(base) + program;
    SDL_free(base);
  }
  // The readers' own log lines (a settings file without its key) are the report's to say.
  QuietLog quiet;
  engine::Platform platform;
  platform.log = &quiet;
  engine::install(platform, {assets, ""});
  const packcheck::Report report = packcheck::glancePack(assets);
  engine::shutdown();
  const std::string line = packcheck::glanceLine(report, program);
  if (!line.empty()) std::fprintf(stderr, "hidden-objects play: %s\n", line.c_str());
  return 0;
}

}  // namespace desktop
