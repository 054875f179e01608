/*
 * Builds a throwaway asset folder and runs a level over it in a headless world, so tests can tap
 * the level and read back what it did. Tests start a level first, because the tap helpers work
 * through the level pointer that start sets. Taps go through the world into the scene, and the
 * reporting helpers filter the events the backend recorded, so clearing those events restarts
 * their counts.
 */
#include "tests/screens/level/level_world.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/level/levels.h"

namespace fs = std::filesystem;

namespace level_testing {
namespace {

// Appends the highest byte first, as PNG requires: 1024 goes out as 00 00 04 00.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

AssetFolder::AssetFolder(const std::string& tag) {
  static int serial = 0;
  path_ = (fs::temp_directory_path() /
           ("ho_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++)))
              .string();
  // Clears leftovers of an earlier process that had the same id, since creating a link over an
  // existing name would throw.
  fs::remove_all(path_);
  fs::create_directories(path_);
  for (const auto& entry : fs::directory_iterator(HO_ASSET_DIR)) {
    fs::create_symlink(entry.path(), fs::path(path_) / entry.path().filename());
  }
  writeText("settings.txt", std::string("# test settings\nad_unit_id=") + kTestAdUnit + "\n");
}

AssetFolder::~AssetFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor. Links are
  // removed without touching the files they point to.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void AssetFolder::remove(const std::string& name) {
  fs::remove(fs::path(path_) / name);
}

void AssetFolder::writeText(const std::string& name, const std::string& text) {
  // The name may be a link into the shared asset pack; writing without removing it first would
  // overwrite the pack's own file.
  remove(name);
  std::ofstream(fs::path(path_) / name, std::ios::binary) << text;
}

void AssetFolder::writePng(const std::string& name, int width, int height) {
  // Signature and header chunk: all that the recording backend reads of an image.
  std::string png = "\x89PNG\r\n\x1a\n";
  put32(png, 13);
  png += "IHDR";
  put32(png, static_cast<std::uint32_t>(width));
  put32(png, static_cast<std::uint32_t>(height));
  // The explicit length keeps the zero bytes, which would otherwise end the string after two
  // characters.
  png += std::string("\x08\x06\x00\x00\x00", 5);
  put32(png, 0);
  writeText(name, png);
}

LevelTest::LevelTest() {
  resetProgressGlobals();
}

LevelTest::~LevelTest() {
  world_.reset();
  resetProgressGlobals();
}

void LevelTest::startWorld(engine::Size window, const std::string& assets) {
  level_ = nullptr;
  // The old world must be gone before the next is built; assignment alone would have both alive
  // for a moment.
  world_.reset();
  world_ =
      std::make_unique<testing_world::TestWorld>(window, assets.empty() ? assets_.path() : assets);
  new TestApplication();  // the engine's shutdown ends it
}

LevelScene* LevelTest::start(int n, engine::Size window) {
  // The window size counts only when this call makes the world; an existing world keeps its own.
  if (!world_) startWorld(window);
  world_->runScene(screens::levelScene(n));
  // Null when the running layer is not a level.
  level_ = dynamic_cast<LevelScene*>(world_->layer());
  return level_;
}

LevelScene* LevelTest::runningLevel() {
  return dynamic_cast<LevelScene*>(world_->layer());
}

void LevelTest::tapHidden(int k) {
  world_->tapNode(level_->hidden_objects[k]);
}

void LevelTest::findTarget() {
  for (int k = 0; k < LevelScene::kObjects; ++k) {
    if (level_->found[k] == 0) {
      tapHidden(k);
      return;
    }
  }
  ADD_FAILURE() << "no target left";
}

void LevelTest::findAll() {
  while (level_->found_count < LevelScene::kObjects) findTarget();
}

void LevelTest::miss() {
  world_->tapScene(emptyPoint());
}

engine::Point LevelTest::emptyPoint() const {
  const LevelScene* l = level_;
  std::vector<const engine::Node*> nodes(l->hidden_objects.begin(), l->hidden_objects.end());
  nodes.insert(nodes.end(), {l->bar_frame, l->hint_btn, l->sound_btn, l->pause_btn});
  const engine::Size w = world_->director().winSize();
  for (float y = w.height - 2; y > 0; y -= 7) {
    for (float x = 2; x < w.width; x += 7) {
      bool clear = true;
      for (const engine::Node* node : nodes) {
        // Found objects lie at scale 0; keep clear of where they were, too.
        engine::Rect box = node->boundingBox();
        // A box at scale 0 has no area, so an 80 by 80 square stands in: a node at (300, 200)
        // blocks x 260 to 340 and y 160 to 240.
        if (node->scaleX() == 0)
          box = {{node->position().x - 40, node->position().y - 40}, {80, 80}};
        if (box.containsPoint({x, y})) clear = false;
      }
      if (clear) return {x, y};
    }
  }
  ADD_FAILURE() << "no empty point";
  return {};
}

std::vector<std::string> LevelTest::effects() const {
  std::vector<std::string> files;
  for (const auto& e : world_->backend().eventsOf("audio", "playEffect")) files.push_back(e.text);
  return files;
}

int LevelTest::countEffect(const std::string& file) const {
  int n = 0;
  for (const auto& e : effects()) n += e == file ? 1 : 0;
  return n;
}

int LevelTest::urlCount() const {
  return static_cast<int>(world_->backend().eventsOf("url").size());
}

std::vector<int> LevelTest::storeWrites(const std::string& key) const {
  std::vector<int> values;
  for (const auto& e : world_->backend().eventsOf("store", "set")) {
    if (e.text == key) values.push_back(static_cast<int>(e.value));
  }
  return values;
}

int LevelTest::flushCount() const {
  return static_cast<int>(world_->backend().eventsOf("store", "flush").size());
}

std::vector<std::string> LevelTest::replacements() const {
  std::vector<std::string> names;
  for (const auto& e : world_->backend().eventsOf("scene", "replace")) names.push_back(e.text);
  return names;
}

}  // namespace level_testing
