#include "app/native_entry.h"

#include "app/game_app.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/notifications.h"

namespace {
void* g_runtime = nullptr;
}  // namespace

int hoModuleLoad(void* runtime) {
  g_runtime = runtime;
  return kNativeInterfaceVersion;
}

void* hoRuntimeHandle() {
  return g_runtime;
}

void hoNativeInit(int width, int height) {
  engine::Director& director = engine::director();
  if (!director.hasView()) {
    // The first surface of the process. The application object lives until the process ends
    // (the engine's shutdown ends it); the launch handler runs from run().
    director.setWindowSize({static_cast<float>(width), static_cast<float>(height)});
    app::GameApp* app = new app::GameApp();
    app->run();
    return;
  }
  // The surface was created again (its graphics context was lost): rebuild graphics state
  // and change nothing else.
  engine::invalidateGraphicsState();
  engine::reloadDefaultShaders();
  engine::initPrimitives();
  engine::reloadAllTextures();
  engine::notifications().post(engine::kEventComeToForeground);
  engine::resetDirectorDefaults();
}
