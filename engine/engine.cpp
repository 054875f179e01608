#include "engine/engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/key_value_store.h"
#include "engine/notifications.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// The services live from install to shutdown. They are plain pointers rather than smart
// ones so that, while one is being torn down, the nodes it destroys can still reach the others.
struct Services {
  Platform platform;
  EngineConfig config;
  Director* director = nullptr;
  KeyValueStore* store = nullptr;
  Audio* audio = nullptr;
  TextureCache* textures = nullptr;
  Notifications* notifications = nullptr;
};
Services g;
bool g_installed = false;

[[noreturn]] void notInstalled() {
  std::fprintf(stderr, "engine: a service was used before engine::install\n");
  std::abort();
}

}  // namespace

void install(const Platform& platform, const EngineConfig& config) {
  if (g_installed) shutdown();
  g.platform = platform;
  g.config = config;
  g.textures = new TextureCache();
  g.notifications = new Notifications();
  g.notifications->setObserver(platform.notification_observer);
  g.audio = new Audio(platform.audio);
  g.director = new Director();
  g.director->setRenderer(platform.renderer);
  g.director->setSceneObserver(platform.scene_observer);
  g.store = new KeyValueStore();
  g_installed = true;
  g.store->setObserver(platform.store_observer);
  g.store->open(config.store_path);
}

void shutdown() {
  if (!g_installed) return;
  // The running application lives until the process ends; at shutdown the engine ends it.
  delete Application::instance();
  g.director->clearScenes();
  g.director->actionManager().clear();
  g.director->scheduler().clear();
  delete g.director;
  delete g.store;
  delete g.audio;
  delete g.notifications;
  delete g.textures;
  g = Services{};
  g_installed = false;
}

bool installed() {
  return g_installed;
}

Director& director() {
  if (!g_installed) notInstalled();
  return *g.director;
}
KeyValueStore& store() {
  if (!g_installed) notInstalled();
  return *g.store;
}
Audio& audio() {
  if (!g_installed) notInstalled();
  return *g.audio;
}
TextureCache& textures() {
  if (!g_installed) notInstalled();
  return *g.textures;
}
Notifications& notifications() {
  if (!g_installed) notInstalled();
  return *g.notifications;
}
const Platform& platform() {
  return g.platform;
}
const EngineConfig& config() {
  return g.config;
}

}  // namespace engine
