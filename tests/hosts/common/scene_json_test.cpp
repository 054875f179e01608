// The shared JSON of a running screen: fields in the three forms the hosts ask for, node objects
// with the keys and the position space a host picks, and the node tree in drawing order.

#include "hosts/common/scene_json.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/inspector.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "tests/support/test_world.h"

namespace {

using hosts::FieldFormat;
using hosts::JsonWriter;
using hosts::NodeFormat;
using hosts::NodeKey;
using hosts::PositionSpace;

// A layer holding a group moved to (100, 50) with a sprite and a label inside, which
// describes one field of every kind.
class Panel : public engine::Layer {
 public:
  // The label is added first but with z 3, so the order of adding and the order of drawing differ,
  // which the tree test relies on. The group's offset makes scene positions differ from parent
  // ones: the label's (5, 6) becomes (105, 56).
  Panel() {
    group = addChild(engine::Node::create());
    group->setPosition({100, 50});
    group->setName("group");
    label = group->addChild(engine::Label::create("12", "Marker Felt", 10), 3);
    label->setName("label");
    label->setPosition({5, 6});
    sprite = group->addChild(engine::Sprite::create("lock.png"));
    sprite->setName("sprite");
    sprite->setPosition({1, 2});
  }

  // The order of these calls is the order of the keys in the expected JSON, so a field added or
  // moved here changes the strings in the tests.
  void describe(engine::Inspector& out) const override {
    out.field("count", 3);
    out.field("ratio", 0.25);
    out.field("at", engine::Point{1.5f, -2});
    out.field("size", engine::Size{1024, 768});
    out.field("flags", std::span<const int>(flags));
    // The cast hands over a plain node pointer, the same type as for the null below, where a bare
    // nullptr would carry no node type.
    out.field("sprite", static_cast<const engine::Node*>(sprite));
    out.field("none", static_cast<const engine::Node*>(nullptr));
    // A list with a null inside, to show that it keeps its place as null. The array is local, so
    // the span must be used up before describe returns.
    const std::array<const engine::Node*, 2> pair{label, nullptr};
    out.field("pair", std::span<const engine::Node* const>(pair));
  }

  engine::Node* group = nullptr;
  engine::Label* label = nullptr;
  engine::Sprite* sprite = nullptr;
  std::array<int, 3> flags{1, 0, 1};
};

// Name comes before position in the written objects because it does here.
constexpr NodeKey kNameAndPosition[] = {NodeKey::Name, NodeKey::Position};

std::string fields(const Panel& panel, const FieldFormat& format) {
  JsonWriter json;
  hosts::writeFields(json, &panel, format);
  return json.text();
}

class SceneJson : public ::testing::Test {
 protected:
  // Declared before the panel, so the world exists when the panel creates its nodes and is
  // destroyed after them.
  testing_world::TestWorld world_;
  Panel panel_;
};

TEST_F(SceneJson, FieldsAreWrittenWithNodesByNameAsObjectsOrNotAtAll) {
  EXPECT_EQ(fields(panel_, FieldFormat{}),
            R"({"count":3,"ratio":0.25,"at":{"x":1.5,"y":-2},"size":{"width":1024,"height":768},)"
            R"("flags":[1,0,1],"sprite":"sprite","none":null,"pair":["label",null]})");
  // Omit drops every node field with its key, including the null one and the list.
  EXPECT_EQ(fields(panel_, {true, FieldFormat::Nodes::Omit, {}}),
            R"({"count":3,"ratio":0.25,"at":{"x":1.5,"y":-2},"size":{"width":1024,"height":768},)"
            R"("flags":[1,0,1]})");
  const NodeFormat scene_positions{kNameAndPosition, PositionSpace::Scene};
  // With the first member false the plain values go and only node fields remain. The sprite is at
  // (100 + 1, 50 + 2) = (101, 52).
  EXPECT_EQ(fields(panel_, {false, FieldFormat::Nodes::Objects, scene_positions}),
            R"({"sprite":{"name":"sprite","position":[101,52]},"none":null,)"
            R"("pair":[{"name":"label","position":[105,56]},null]})");
  JsonWriter none;
  // No node still gives an empty object, so the output remains valid JSON.
  hosts::writeFields(none, nullptr, FieldFormat{});
  EXPECT_EQ(none.text(), "{}");
}

TEST_F(SceneJson, ANodeHasTheKeysTheFormatListsInItsOrder) {
  const NodeKey keys[] = {NodeKey::Text, NodeKey::Kind,     NodeKey::Depth,
                          NodeKey::Z,    NodeKey::Position, NodeKey::Image};
  JsonWriter parent_space;
  // The depth is written as passed: 4 here, although the label sits two levels below the panel. A
  // label has no image, but the key was asked for and is written with an empty string.
  hosts::writeNode(parent_space, *panel_.label, {keys, PositionSpace::Parent}, 4);
  EXPECT_EQ(parent_space.text(),
            R"({"text":"12","kind":"Label","depth":4,"z":3,"position":[5,6],"image":""})");
  JsonWriter scene_space;
  hosts::writeNode(scene_space, *panel_.sprite, {kNameAndPosition, PositionSpace::Scene}, 0);
  EXPECT_EQ(scene_space.text(), R"({"name":"sprite","position":[101,52]})");
}

TEST_F(SceneJson, TheTreeListsEveryNodeBeforeItsChildrenSiblingsByDrawingOrder) {
  panel_.sprite->setVisible(false);
  const NodeKey keys[] = {NodeKey::Name, NodeKey::Depth};
  JsonWriter json;
  // The root itself is not listed: the panel's child, the group, starts at depth 0.
  hosts::writeNodeTree(json, panel_, {keys, PositionSpace::Parent});
  // The label was added first but draws above the sprite; hidden nodes are listed too.
  EXPECT_EQ(json.text(), R"([{"name":"group","depth":0},{"name":"sprite","depth":1},)"
                         R"({"name":"label","depth":1}])");
}

}  // namespace
