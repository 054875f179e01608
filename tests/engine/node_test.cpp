/*
 * Checks the scene graph's geometry and drawing order without real image files. Sprites are
 * created from names that have no image, so their 64 × 64 placeholder supplies a known size for
 * the arithmetic. The fixture gives each test a fresh world, whose backend records log lines and
 * whose director builds the render list. Tests of drawing hand a scene to the world first, then
 * read the list back.
 */
#include <gtest/gtest.h>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/support/test_world.h"

namespace {

using testing_world::TestWorld;

TEST(RectTest, EdgesAreInsideAndEmptyRectanglesContainNothing) {
  // Origin (10, 20) plus size (30, 40) puts the far corner at (40, 60), and points on it still
  // count as inside.
  const engine::Rect r{{10, 20}, {30, 40}};
  struct Case {
    engine::Point p;
    bool inside;
  } cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
               {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  // With no width or no height even the rectangle's own origin is outside, although edges normally
  // belong to it.
  EXPECT_FALSE((engine::Rect{{0, 0}, {0, 10}}).containsPoint({0, 0}));
  EXPECT_FALSE((engine::Rect{{0, 0}, {10, 0}}).containsPoint({5, 0}));
}

struct NodeTest : ::testing::Test {
  TestWorld world;
};

TEST_F(NodeTest, SpriteTakesTheImageSizeAndBoundingBoxFollowsXYScale) {
  // The asset pack is not needed: a missing image gets the stated placeholder size.
  auto sprite = engine::Sprite::create("no_such_image.png");
  EXPECT_EQ(sprite->contentSize(), (engine::Size{64, 64}));
  EXPECT_TRUE(sprite->texture()->placeholder);
  sprite->setPosition(100, 50);
  sprite->setScale(2.0f, 0.5f);
  // The position is the centre: 64 × 2 = 128 wide and 64 × 0.5 = 32 high, so the corner is (100 -
  // 64, 50 - 16) = (36, 34).
  EXPECT_EQ(sprite->boundingBox(), (engine::Rect{{36, 34}, {128, 32}}));
  sprite->setScale(0);
  EXPECT_FALSE(sprite->boundingBox().containsPoint({100, 50}));
  const auto logs = world.backend().logLines();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("no_such_image.png"), std::string::npos);
}

TEST_F(NodeTest, RefusedAssetNamesGetThePlaceholderAndALogLine) {
  for (const char* name : {"/etc/passwd", "../outside.png", "a/../../b.png", ""}) {
    // Starts each name from an empty log, so the count below belongs to that name alone.
    world.backend().clearEvents();
    const engine::Texture* t = engine::textures().get(name);
    EXPECT_TRUE(t->placeholder) << name;
    EXPECT_TRUE(t->path.empty()) << name;
    EXPECT_EQ(world.backend().logLines().size(), 1u) << name;
  }
}

TEST_F(NodeTest, SwappingATextureKeepsRectanglePositionAndScale) {
  auto sprite = engine::Sprite::create("first.png");
  sprite->setPosition(5, 6);
  sprite->setScale(1.5f, 2.0f);
  const engine::Rect before = sprite->boundingBox();
  sprite->setTexture("second.png");
  EXPECT_EQ(sprite->texture()->name, "second.png");
  EXPECT_EQ(sprite->boundingBox(), before);
}

TEST_F(NodeTest, LabelSizeComesFromTheFontMetricAndFollowsItsText) {
  auto label = engine::Label::create("00:00", "Marker Felt", 20);
  // Five characters at size 20, each 0.6 of the size wide, give 60; the height is 24 whatever the
  // text.
  EXPECT_FLOAT_EQ(label->contentSize().width, 5 * 20 * 0.6f);
  EXPECT_FLOAT_EQ(label->contentSize().height, 20 * 1.2f);
  label->setString("-5");
  EXPECT_FLOAT_EQ(label->contentSize().width, 2 * 20 * 0.6f);
}

TEST_F(NodeTest, RenderListDrawsInInsertionAndZOrderAndSkipsWhatCannotBeSeen) {
  auto scene = engine::Scene::create();
  auto* a = scene->addChild(engine::Sprite::create("a.png"));
  auto* b = scene->addChild(engine::Sprite::create("b.png"));
  auto* c = scene->addChild(engine::Sprite::create("c.png"));
  auto* hidden = scene->addChild(engine::Sprite::create("hidden.png"));
  auto* shrunk = scene->addChild(engine::Sprite::create("shrunk.png"));
  auto* clear = scene->addChild(engine::Sprite::create("clear.png"));
  hidden->setVisible(false);
  shrunk->setScale(0);
  clear->setOpacity(0);
  a->setPosition(10, 10);
  world.runScene(std::move(scene));

  // Builds the list anew on each call, so changes made to the nodes between calls show up.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& item : world.director().buildRenderList().items())
      out.push_back(item.texture->name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  // The higher z-order puts a last, while b and c keep their insertion order.
  world.scene()->reorderChild(a, 5);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.png", "c.png", "a.png"}));
  // Both return to their places by insertion order; clear stays out because its opacity is still
  // 0.
  shrunk->setScale(1);
  hidden->setVisible(true);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"b.png", "c.png", "hidden.png", "shrunk.png", "a.png"}));
  (void)b;
  (void)c;
}

TEST_F(NodeTest, ChildPositionsComposeThroughScaledParents) {
  auto scene = engine::Scene::create();
  auto* parent = scene->addChild(engine::Node::create());
  parent->setPosition(100, 100);
  parent->setScale(2, 3);
  auto* child = parent->addChild(engine::Sprite::create("x.png"));  // 64 × 64
  child->setPosition(10, 10);
  world.runScene(std::move(scene));
  const auto& items = world.director().buildRenderList().items();
  ASSERT_EQ(items.size(), 1u);
  // The parent's scale applies to the child's offset as well as its size: (100 + 2 × 10, 100 + 3 ×
  // 10).
  EXPECT_EQ(items[0].center, (engine::Point{120, 130}));
  EXPECT_EQ(items[0].size, (engine::Size{128, 192}));
}

}  // namespace
