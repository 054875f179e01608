// Every screen names its nodes after the fields that hold them, and describes each node field:
// a host that finds a node by name in a dump, or presses one by its field, finds the same node.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/inspector.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/level/level_scene.h"
#include "screens/level/levels.h"
#include "screens/levelselect/level_screen.h"
#include "screens/progress.h"
#include "screens/title/hello_world.h"
#include "tests/support/test_world.h"

namespace {

// The node fields of a description: field (or element) name and node.
class NodeFields : public engine::Inspector {
 public:
  struct Entry {
    std::string name;
    const engine::Node* node;
  };
  std::vector<Entry> entries;

  void field(const char*, int) override {}
  void field(const char*, double) override {}
  void field(const char*, engine::Point) override {}
  void field(const char*, engine::Size) override {}
  void field(const char* name, const engine::Node* node) override {
    entries.push_back({name, node});
  }
  void field(const char*, std::span<const int>) override {}
  void field(const char* name, std::span<const engine::Node* const> nodes) override {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      entries.push_back({std::string(name) + "[" + std::to_string(i) + "]", nodes[i]});
    }
  }
};

void collectNames(const engine::Node& node, std::vector<std::string>& names) {
  for (const auto& child : node.children()) {
    names.push_back(child->name());
    collectNames(*child, names);
  }
}

bool inTree(const engine::Node& root, const engine::Node* node) {
  for (const engine::Node* n = node; n != nullptr; n = n->parent()) {
    if (n == &root) return true;
  }
  return false;
}

// Each described node carries its field's name and lies in the scene; every node below the
// layer is named, after a field (older nodes of a field, such as an earlier "+10", keep its
// name).
void expectNamesMatchFields(const engine::Scene& scene, const char* state) {
  SCOPED_TRACE(state);
  const engine::Layer* layer = scene.layer();
  ASSERT_NE(layer, nullptr);
  NodeFields fields;
  layer->describe(fields);
  std::set<std::string> field_names;
  int built = 0;
  for (const NodeFields::Entry& e : fields.entries) {
    field_names.insert(e.name);
    if (e.node == nullptr) continue;
    ++built;
    EXPECT_EQ(e.node->name(), e.name);
    EXPECT_TRUE(inTree(scene, e.node)) << e.name;
  }
  EXPECT_GT(built, 0);
  std::vector<std::string> names;
  collectNames(*layer, names);
  for (const std::string& name : names) EXPECT_EQ(field_names.count(name), 1u) << name;
}

class ScreenNames : public ::testing::Test {
 protected:
  void SetUp() override {
    MUSIC = 1;
    LVL2_UNLOCK = 1;
  }
  void TearDown() override { LVL2_UNLOCK = 0; }

  template <class T>
  T* run(std::unique_ptr<engine::Scene> scene) {
    world_.runScene(std::move(scene));
    return dynamic_cast<T*>(world_.layer());
  }

  testing_world::TestWorld world_{{1280, 720}};
};

TEST_F(ScreenNames, TitleAndLevelSelect) {
  run<HelloWorld>(HelloWorld::scene());
  world_.advance(2.5);
  expectNamesMatchFields(*world_.scene(), "title");

  run<Level_Screen>(Level_Screen::scene());
  expectNamesMatchFields(*world_.scene(), "level select");
}

TEST_F(ScreenNames, ALevelWithItsEffectsAndEveryOverlay) {
  LevelScene* level = run<LevelScene>(screens::levelScene(3));
  ASSERT_NE(level, nullptr);
  expectNamesMatchFields(*world_.scene(), "set-up");

  world_.tapNode(level->hint_btn);
  world_.tapNode(level->hidden_objects[0]);
  world_.tapNode(level->hidden_objects[5]);
  world_.tapNode(level->hidden_objects[1]);
  world_.tapNode(level->hidden_objects[7]);
  world_.tapNode(level->pause_btn);
  expectNamesMatchFields(*world_.scene(), "finds, misses, a hint and the pause overlay");

  level->level_complete();
  level->gameover();
  expectNamesMatchFields(*world_.scene(), "both level-end overlays");
  EXPECT_NE(level->lc_next_item, nullptr);
}

TEST_F(ScreenNames, TheLastLevelsOverlayWithoutANextLevelButton) {
  LevelScene* level = run<LevelScene>(screens::levelScene(10));
  ASSERT_NE(level, nullptr);
  level->level_complete();
  EXPECT_EQ(level->lc_next_item, nullptr);
  expectNamesMatchFields(*world_.scene(), "level 10 complete");
}

}  // namespace
