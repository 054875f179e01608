// Screenshots without a display: the current frame's render list drawn by the offscreen
// SDL renderer into a PNG.
#include <cmath>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "hosts/desktop.h"

namespace {

// One offscreen target, made again when the window size or the asset folder changes.
struct ScreenshotTarget {
  std::unique_ptr<engine::sdl::SdlBackend> backend;
  engine::Size size;
  std::string assets;
};

}  // namespace

bool writeScreenshot(const std::string& file, std::string& error) {
  if (!engine::installed()) {
    error = "the engine is not running";
    return false;
  }
  static ScreenshotTarget target;
  const engine::Size size = engine::director().winSize();
  const std::string& assets = engine::config().asset_root;
  if (!(size.width >= 1) || !(size.height >= 1)) {
    error = "the window has no size yet";
    return false;
  }
  if (target.backend == nullptr || !(target.size == size) || target.assets != assets) {
    engine::sdl::SdlBackend::Options options;
    options.size = {std::round(size.width), std::round(size.height)};
    options.asset_root = assets;
    options.audio = false;
    target.backend = engine::sdl::SdlBackend::create(options, error);
    if (target.backend == nullptr) return false;
    target.size = size;
    target.assets = assets;
  }
  target.backend->renderer().render(engine::director().buildRenderList(), size);
  const bool saved = target.backend->savePng(file, error);
  // Texture identities restart when the engine is installed again; drop the copies so a
  // later screenshot never draws a stale image under a reused identity.
  target.backend->renderer().rebuild(engine::GraphicsStep::ReloadTextures);
  return saved;
}
