// The pack manifest names exactly the files the game asks for: a tour of every screen and
// overlay over the headless backend records each image, font, sound and particle file the game
// requests, and the two lists must agree. A new asset name in a screen fails here until the
// manifest (and so the pack checker and the generated pack) knows it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/level/level_catalogue.h"
#include "screens/level/level_scene.h"
#include "screens/level/levels.h"
#include "screens/levelselect/level_screen.h"
#include "screens/pack_manifest.h"
#include "screens/progress.h"
#include "tests/support/test_world.h"

namespace {

// A design point, rounded to whole units.
using Place = std::pair<int, int>;

// The headless backend, with every image and font request written down on the way.
class RequestRecorder : public engine::ImageLoader, public engine::FontMetrics {
 public:
  explicit RequestRecorder(engine::HeadlessBackend& backend) : backend_(backend) {}
  engine::ImageRead imageSize(const std::string& path, engine::Size& out) override {
    const std::string prefix = std::string(HO_ASSET_DIR) + "/";
    images.insert(path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path);
    return backend_.imageSize(path, out);
  }
  engine::ImageRead imageSizeFromMemory(const std::vector<std::uint8_t>& bytes,
                                        engine::Size& out) override {
    return backend_.imageSizeFromMemory(bytes, out);
  }
  engine::Size measureText(const std::string& text, const std::string& font, float size) override {
    fonts.insert(font);
    return backend_.measureText(text, font, size);
  }
  std::set<std::string> images;
  std::set<std::string> fonts;

 private:
  engine::HeadlessBackend& backend_;
};

class PackManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MUSIC = 1;
    engine::Platform platform = backend_.platform();
    platform.images = &recorder_;
    platform.fonts = &recorder_;
    engine::install(platform, {HO_ASSET_DIR, ""});
    engine::director().setWindowSize({1024, 768});
    app_ = new app::GameApp();
  }
  void TearDown() override {
    engine::shutdown();
    MUSIC = 1;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::director().frame(testing_world::TestWorld::kFrame);
      noteNodes(engine::director().runningScene());
    }
  }
  void tap(const engine::Node* node) {
    const engine::Point at = testing_world::worldCenter(node);
    const engine::Point view{at.x, engine::director().winSize().height - at.y};
    engine::director().queueTouch(engine::TouchPhase::Began, 0, view);
    frames(1);
    engine::director().queueTouch(engine::TouchPhase::Ended, 0, view);
    frames(1);
  }
  engine::Node* node(const std::string& name) {
    return testing_world::findNode(engine::director().runningScene(), name);
  }
  void show(std::unique_ptr<engine::Scene> scene) {
    engine::director().replaceScene(std::move(scene));
    frames(150);  // the fade and the entrance animations
  }
  // The particle files in use, and where every node stands: its centre in design units (the
  // window is the design size), rounded as the manifest and the pack's page write them.
  void noteNodes(const engine::Node* root) {
    if (root == nullptr) return;
    const engine::Point at = testing_world::worldCenter(root);
    const Place place{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))};
    places_.insert(place);
    if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(root)) {
      particle_files_.insert(particles->file());
      file_places_[particles->file()].insert(place);
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(root)) {
      file_places_[sprite->texture()->name].insert(place);
    }
    if (auto* item = dynamic_cast<const engine::MenuItemImage*>(root)) {
      file_places_[item->normalImage()->name].insert(place);
    }
    for (const auto& child : root->children()) noteNodes(child.get());
  }

  void tourEverything() {
    tourTitle();
    tourLevelSelect();
    for (int n = 1; n <= screens::kLevelCount; ++n) tourLevel(n);
  }

  void tourTitle() {
    app_->applicationDidFinishLaunching();
    frames(150);
    tap(node("sound_btn"));  // off
    tap(node("sound_btn"));  // on again
  }
  void tourLevelSelect() {
    show(Level_Screen::scene());
    tap(node("next_arrow"));
    tap(node("level_cards[0]"));
  }
  // A level with every overlay: a hint, a miss, a find, the sound switch, the pause overlay,
  // the level-complete overlay and the way home; then a second play of it that ends in the
  // game-over overlay (a play has one end).
  void tourLevel(int n) {
    LevelScene* level = showLevel(n);
    ASSERT_NE(level, nullptr);
    tap(level->hint_btn);
    frames(90);
    tap(level->hidden_objects[5]);
    tap(level->hidden_objects[0]);
    frames(90);
    level->sound_lvl();
    level->sound_lvl();
    tap(level->pause_btn);
    level->pause_play();
    level->level_complete();
    frames(2);
    level->home();
    frames(2);
    level = showLevel(n);
    ASSERT_NE(level, nullptr);
    level->gameover();
    frames(2);
    level->home();
    frames(2);
  }
  LevelScene* showLevel(int n) {
    show(screens::levelScene(n));
    return dynamic_cast<LevelScene*>(engine::director().runningScene()->layer());
  }

  engine::HeadlessBackend backend_;
  RequestRecorder recorder_{backend_};
  // The running application, which hands the advertising unit to the platform; the engine's
  // shutdown ends it.
  app::GameApp* app_ = nullptr;
  std::set<std::string> particle_files_;
  std::set<Place> places_;
  std::map<std::string, std::set<Place>> file_places_;
};

// The design points "(x, y)" a text names, in order.
std::vector<Place> designPoints(const std::string& text) {
  static const std::regex point(R"(\((-?[0-9]+), (-?[0-9]+)\))");
  std::vector<Place> points;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), point);
       it != std::sregex_iterator(); ++it) {
    points.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return points;
}

std::string describe(Place p) {
  return "(" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")";
}

TEST_F(PackManifestTest, NamesEveryFileTheGameAsksForAndNoOther) {
  tourEverything();

  std::set<std::string> requested = recorder_.images;
  requested.insert(particle_files_.begin(), particle_files_.end());
  for (const engine::Event& e : backend_.eventsOf("audio")) {
    if (e.op == "playEffect" || e.op == "playMusic") requested.insert(e.text);
  }
  // The particle files name their own texture: it belongs to the pack, not to the game.
  for (const std::string& file : particle_files_) {
    engine::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::readPlistFile(std::string(HO_ASSET_DIR) + "/" + file, root, error));
    requested.erase(root.string("textureFileName"));
  }

  std::set<std::string> named;
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (file.kind == screens::PackFileKind::Settings) continue;  // read directly, below
    named.insert(file.name);
  }
  for (const std::string& name : requested) {
    EXPECT_TRUE(named.count(name)) << name << " is asked for but not in the manifest";
  }
  for (const std::string& name : named) {
    EXPECT_TRUE(requested.count(name)) << name << " is in the manifest but never asked for";
  }
  EXPECT_EQ(recorder_.fonts, (std::set<std::string>(screens::packManifest().fonts.begin(),
                                                    screens::packManifest().fonts.end())));
  // The levels that hand the advertising unit to the platform read it from the settings file.
  EXPECT_FALSE(backend_.eventsOf("url").empty());
}

// The design points the manifest and the pack's page give are where the screens' layout rows
// and actions put their nodes: a file's first point is where a node showing that file stood
// during the tour, and every other point (a label on a frame, a button's place on another
// overlay) is where some node stood.
TEST_F(PackManifestTest, ItsDesignPointsAndThePagesAreWhereTheScreensPutTheirNodes) {
  tourEverything();
  for (const screens::PackFile& file : screens::packManifest().files) {
    const std::vector<Place> points = designPoints(file.role);
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(file.name + ": " + file.role);
      const std::set<Place>& where = i == 0 ? file_places_[file.name] : places_;
      EXPECT_TRUE(where.count(points[i])) << describe(points[i]) << " is not where the game "
                                          << (i == 0 ? "shows the file" : "puts a node");
    }
  }
  std::ifstream in(std::string(HO_SOURCE_DIR) + "/docs/pack.md");
  ASSERT_TRUE(in) << "docs/pack.md";
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    for (const Place& p : designPoints(line)) {
      EXPECT_TRUE(places_.count(p)) << "docs/pack.md:" << number << ": " << describe(p)
                                    << " is not where the game puts a node";
    }
  }
}

// The pack's page names every file the manifest holds: the fixed names one by one, the level
// files by their patterns.
TEST(PackDocumentation, NamesEveryFileOfTheManifest) {
  std::ifstream in(std::string(HO_SOURCE_DIR) + "/docs/pack.md");
  ASSERT_TRUE(in) << "docs/pack.md";
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::set<std::string> per_level;
  for (const screens::LevelSpec& spec : screens::levelCatalogue()) {
    per_level.insert(spec.bg_image);
    per_level.insert(screens::levelCardImageName(spec.level_number));
    for (int k = 1; k <= screens::kObjectsPerLevel; ++k) {
      per_level.insert(screens::hiddenImageName(spec, k));
      per_level.insert(screens::barImageName(spec, k));
    }
  }
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (per_level.count(file.name)) continue;
    EXPECT_NE(page.find("`" + file.name + "`"), std::string::npos) << file.name;
  }
  for (const char* pattern :
       {"`BG1.png` … `BG10.png`", "`level1_screen.png` … `level10_screen.png`",
        "`level_N_big_obj_K.png`", "`level_N_small_obj_K.png`"}) {
    EXPECT_NE(page.find(pattern), std::string::npos) << pattern;
  }
  for (const std::string& font : screens::packManifest().fonts) {
    EXPECT_NE(page.find("`" + font + "`"), std::string::npos) << font;
  }
  for (const std::string& key : screens::packManifest().setting_keys) {
    EXPECT_NE(page.find("`" + key + "`"), std::string::npos) << key;
  }
}

}  // namespace

namespace {

// The rules a hidden object is held to, as the pack's page shows them, come from the numbers
// the manifest states: a change to one shows up here until the page follows.
TEST(PackDocumentation, ShowsTheHiddenObjectRulesAsTheManifestStatesThem) {
  std::ifstream in(std::string(HO_SOURCE_DIR) + "/docs/pack.md");
  ASSERT_TRUE(in) << "docs/pack.md";
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int share = screens::kHiddenObjectShareOfLevel;
  char text[64];
  std::snprintf(text, sizeof text, "at most 1/%d of the level picture's", share);
  EXPECT_NE(page.find(text), std::string::npos) << text;
  std::snprintf(text, sizeof text, "at most %d × %d", 1024 / share, 768 / share);
  EXPECT_NE(page.find(text), std::string::npos) << text;
  std::snprintf(text, sizeof text, "alpha %d of 255", screens::kVisibleAlpha);
  EXPECT_NE(page.find(text), std::string::npos) << text;
  std::snprintf(text, sizeof text, "at least %d%% of the image", screens::kMinContentPercent);
  EXPECT_NE(page.find(text), std::string::npos) << text;
}

}  // namespace
