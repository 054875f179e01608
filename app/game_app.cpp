/*
 * Launch and the two lifecycle handlers act on the engine's shared director and audio player.
 * Launch comes first, reached from hoNativeInit through run(), and hands the director its first
 * scene last, once the music and the progress are set up.
 */
#include "app/game_app.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/asset_names.h"
#include "screens/progress.h"
#include "screens/sound.h"
#include "screens/title/hello_world.h"

namespace app {

GameApp::~GameApp() = default;

bool GameApp::applicationDidFinishLaunching() {
  engine::Director& director = engine::director();
  // hoNativeInit tests this flag: once it is set, a new surface rebuilds graphics state instead of
  // creating a second GameApp.
  director.setHasView(true);
  // The title's set-up runs before the music starts and before the store is read.
  std::unique_ptr<engine::Scene> title = HelloWorld::scene();
  engine::audio().playBackgroundMusic(screens::kBackgroundMusic, true);
  engine::audio().setBackgroundMusicVolume(screens::kMusicVolume);
  progress::restore();
  director.runWithScene(std::move(title));
  return true;
}

void GameApp::applicationDidEnterBackground() {
  engine::director().stopAnimation();
  if (MUSIC == 1) {
    engine::audio().pauseBackgroundMusic();
    engine::audio().pauseAllEffects();
  }
}

void GameApp::applicationWillEnterForeground() {
  engine::director().startAnimation();
  if (MUSIC == 1) {
    engine::audio().resumeBackgroundMusic();
    engine::audio().resumeAllEffects();
  }
}

}  // namespace app
