#include "hosts/packpreview/preview_camera.h"

#include <cmath>

#include "engine/director.h"
#include "engine/engine.h"
#include "hosts/packpreview/preview_marks.h"

namespace packpreview {

bool PreviewCamera::shoot(const std::string& file, int number, const std::vector<Mark>& marks,
                          std::string& error) {
  if (!engine::installed()) {
    error = "the engine is not running";
    return false;
  }
  const engine::Size size = engine::director().winSize();
  if (backend_ == nullptr || !(size_ == size)) {
    engine::sdl::SdlBackend::Options options;
    options.size = {std::round(size.width), std::round(size.height)};
    options.asset_root = asset_root_;
    options.audio = false;
    backend_ = engine::sdl::SdlBackend::create(options, error);
    if (backend_ == nullptr) return false;
    size_ = size;
  }
  backend_->renderer().render(engine::director().buildRenderList(), size);
  SDL_Surface* surface = backend_->surface();
  for (const Mark& mark : marks) {
    // Scene coordinates have their origin bottom left, the surface's rows top left.
    const SDL_Rect box{static_cast<int>(std::floor(mark.box.minX())),
                       static_cast<int>(std::floor(size.height - mark.box.maxY())),
                       static_cast<int>(std::round(mark.box.size.width)),
                       static_cast<int>(std::round(mark.box.size.height))};
    outlineBox(surface, box);
  }
  // The numbers after every outline, so that no outline crosses a number.
  for (const Mark& mark : marks) {
    drawNumber(surface, mark.number, static_cast<int>(std::floor(mark.box.minX())),
               static_cast<int>(std::floor(size.height - mark.box.maxY())));
  }
  bool saved = backend_->savePng(file, error);
  if (!saved) error = "cannot write " + file + ": " + error;
  if (saved && !sheet_.add(surface, number)) {
    error = "cannot keep a thumbnail of " + file;
    saved = false;
  }
  // Texture identities restart when the engine is installed again (each tour step installs
  // it afresh); drop the copies so that no later picture draws a stale image.
  backend_->renderer().rebuild(engine::GraphicsStep::ReloadTextures);
  return saved;
}

}  // namespace packpreview
