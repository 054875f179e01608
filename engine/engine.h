#pragma once

#include <string>

#include "engine/platform.h"

namespace engine {

class Audio;
class Director;
class KeyValueStore;
class Notifications;
class TextureCache;

// What a host decides when it installs the engine.
struct EngineConfig {
  std::string asset_root;  // folder every asset name resolves in
  std::string store_path;  // the key-value store's file; empty keeps it in memory
};

// Installs the engine's services over the host's backends. Call once before anything else;
// `shutdown` destroys every service (and the scenes) so that tests can start afresh.
void install(const Platform& platform, const EngineConfig& config);
void shutdown();
bool installed();

Director& director();
KeyValueStore& store();
Audio& audio();
TextureCache& textures();
Notifications& notifications();
const Platform& platform();
const EngineConfig& config();

}  // namespace engine
