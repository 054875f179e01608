/*
 * Reads the play command's options and finds the default places for progress and assets. The
 * parser walks the arguments once, writing straight into `out`, and stops at the first bad one, so
 * options before it have already been stored. A repeated option overrides the earlier one.
 */
#include "hosts/desktop/play_options.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hosts/common/option_values.h"

namespace desktop {

namespace {

constexpr hosts::SizeRange kWindowSizes{64, 48, 16384, 16384};
// Zero is the lowest count accepted, so the negative default, run until closed, comes only from
// leaving the option out.
constexpr hosts::WholeNumberRange kFrames{0, LONG_MAX};

}  // namespace

bool parsePlayOptions(int argc, char** argv, PlayOptions& out, std::string& error) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // An option that needs a value but stands last matches no branch below and ends in the final
    // else as incomplete. The value itself is not inspected here: in `--store --frames`, the store
    // is named `--frames`.
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "--size") == 0 && has_value) {
      if (!hosts::parseSize(arg, argv[++i], kWindowSizes, out.width, out.height, error))
        return false;
    } else if (std::strcmp(arg, "--assets") == 0 && has_value) {
      out.assets = argv[++i];
    } else if (std::strcmp(arg, "--store") == 0 && has_value) {
      out.store = argv[++i];
    } else if (std::strcmp(arg, "--frames") == 0 && has_value) {
      if (!hosts::parseWholeNumber(arg, argv[++i], kFrames, out.frames, error)) return false;
    } else if (std::strcmp(arg, "--renderer") == 0 && has_value) {
      if (!engine::sdl::parseRendererChoice(argv[++i], out.renderer)) {
        // The index already points at the value here, since the call above advanced it.
        error = std::string("bad --renderer '") + argv[i] + "' (want software, opengl or auto)";
        return false;
      }
    } else if (std::strcmp(arg, "--redraw") == 0 && has_value) {
      const std::string value = argv[++i];
      if (value != "changed" && value != "always") {
        error = "bad --redraw '" + value + "' (want changed or always)";
        return false;
      }
      out.redraw_every_frame = value == "always";
    } else if (std::strcmp(arg, "--keep-running") == 0) {
      out.keep_running = true;
    } else if (std::strcmp(arg, "--audio") == 0 && has_value) {
      const std::string value = argv[++i];
      if (value == "background") {
        out.audio = AudioOpening::Background;
      } else if (value == "wait") {
        out.audio = AudioOpening::Wait;
      } else if (value == "off") {
        out.audio = AudioOpening::Off;
      } else {
        error = "bad --audio '" + value + "' (want background, wait or off)";
        return false;
      }
    } else {
      error = std::string("unknown or incomplete option '") + arg + "'";
      return false;
    }
  }
  return true;
}

std::string defaultStorePath() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is passed over in favour of HOME, so the store does not depend on the
  // folder the game was started from.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  const std::filesystem::path dir = base / "hidden-objects";
  std::error_code ec;
  // A failure to create the folder is not reported here; the path is returned all the same.
  std::filesystem::create_directories(dir, ec);
  return (dir / "progress").string();
}

std::string defaultAssetDir() {
  if (char* base = SDL_GetBasePath()) {
    // For a program in /opt/game/bin/ this is /opt/game/bin/../assets, which is tidied to
    // /opt/game/assets on return. The path holds its own copy of the text, so the SDL string can
    // be freed next.
    const std::filesystem::path beside = std::filesystem::path(base) / ".." / "assets";
    SDL_free(base);
    std::error_code ec;
    // The folder counts as a pack only if it holds fonts.txt; otherwise the build tree's is used.
    if (std::filesystem::exists(beside / "fonts.txt", ec))
      return std::filesystem::weakly_canonical(beside, ec).string();
  }
  return HO_DEFAULT_ASSET_DIR;
}

}  // namespace desktop
