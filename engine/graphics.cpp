#include "engine/graphics.h"

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace engine {
namespace {
void rebuild(GraphicsStep step) {
  if (installed() && platform().renderer != nullptr) platform().renderer->rebuild(step);
}
}  // namespace

const char* graphicsStepName(GraphicsStep step) {
  switch (step) {
    case GraphicsStep::InvalidateState:
      return "invalidate_state";
    case GraphicsStep::ReloadShaders:
      return "reload_shaders";
    case GraphicsStep::InitPrimitives:
      return "init_primitives";
    case GraphicsStep::ReloadTextures:
      return "reload_textures";
    case GraphicsStep::ResetDefaults:
      return "reset_defaults";
  }
  return "unknown";
}

void invalidateGraphicsState() {
  // A new surface holds none of the last picture: the next frame is drawn whatever changed.
  if (installed()) director().requestRedraw();
  rebuild(GraphicsStep::InvalidateState);
}
void reloadDefaultShaders() {
  rebuild(GraphicsStep::ReloadShaders);
}
void initPrimitives() {
  rebuild(GraphicsStep::InitPrimitives);
}
// The cache keeps every texture's size and identity, so every sprite keeps its rectangle;
// the renderer reloads pixels into its own cache.
void reloadAllTextures() {
  rebuild(GraphicsStep::ReloadTextures);
}
void resetDirectorDefaults() {
  rebuild(GraphicsStep::ResetDefaults);
}

}  // namespace engine
