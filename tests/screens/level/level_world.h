#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/geometry.h"
#include "engine/headless/headless_backend.h"
#include "screens/level/level_scene.h"
#include "tests/support/progress_globals.h"
#include "tests/support/test_world.h"

namespace level_testing {

// The advertising unit identifier written into the test asset folders' settings file.
inline constexpr const char* kTestAdUnit = "test-unit/42?x=1 y";

// A folder that mirrors the generated asset pack by links, with a settings file and any
// images a test wants to replace. Removed when destroyed.
class AssetFolder {
 public:
  explicit AssetFolder(const std::string& tag);
  ~AssetFolder();
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  // Replaces (or adds) a PNG image of the given pixel size.
  void writePng(const std::string& name, int width, int height);
  // Replaces (or adds) a text file.
  void writeText(const std::string& name, const std::string& text);
  void remove(const std::string& name);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// An application object, so that the open-URL requests reach the recording backend.
class TestApplication : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

using testing_world::resetProgressGlobals;

// A level running in the headless world. The fixture owns its asset folder; tests that need
// other images or another window make the world themselves through `startWorld`.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest();
  ~LevelTest() override;

  // Installs the world over `assets` (the fixture's folder when empty) at `window`.
  void startWorld(engine::Size window = {1024, 768}, const std::string& assets = "");
  // Starts level n in the world (making the default world first when there is none).
  LevelScene* start(int n, engine::Size window = {1024, 768});

  testing_world::TestWorld& world() { return *world_; }
  engine::HeadlessBackend& backend() { return world_->backend(); }
  LevelScene* level() { return level_; }
  // The level layer of the running scene, once a replacement has happened.
  LevelScene* runningLevel();

  // Taps: a hidden object at its centre, the current target, and a miss far from every
  // object and outside the object bar.
  void tapHidden(int k);
  void findTarget();
  void findAll();
  void miss();
  // A point in scene coordinates that hits no hidden object, button or bar.
  engine::Point emptyPoint() const;

  // Effects played, in order, and the counts of recorded events.
  std::vector<std::string> effects() const;
  int countEffect(const std::string& file) const;
  int urlCount() const;
  // Store writes of `key`, in order.
  std::vector<int> storeWrites(const std::string& key) const;
  int flushCount() const;
  std::vector<std::string> replacements() const;

  AssetFolder assets_{"level"};
  std::unique_ptr<testing_world::TestWorld> world_;
  LevelScene* level_ = nullptr;
};

}  // namespace level_testing
