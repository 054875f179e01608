// A frame is drawn only when its render list differs from the one last drawn: unchanged
// frames skip the renderer while actions and timers keep running; any change to what the
// picture shows, a window resize, a requested redraw or a new surface draws again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/graphics.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/support/test_world.h"

namespace {

using testing_world::TestWorld;

// Counts the frames handed to it.
struct CountingRenderer : engine::Renderer {
  void render(const engine::RenderList&, engine::Size) override { ++frames; }
  void rebuild(engine::GraphicsStep) override {}
  std::uint64_t frames = 0;
};

struct RedrawTest : ::testing::Test {
  TestWorld world;
  CountingRenderer renderer;
  engine::Layer* layer = nullptr;
  engine::Sprite* sprite = nullptr;
  engine::Label* label = nullptr;

  void SetUp() override {
    auto scene = engine::Scene::create();
    layer = scene->addChild(std::make_unique<engine::Layer>());
    sprite = layer->addChild(engine::Sprite::create("a.png"));
    sprite->setPosition(100, 100);
    label = layer->addChild(engine::Label::create("01:59", "Marker Felt", 30));
    label->setPosition(300, 300);
    world.runScene(std::move(scene));
    world.director().setRenderer(&renderer);
    world.frames(1);
  }
  void TearDown() override { world.director().setRenderer(nullptr); }
  std::uint64_t drawn() const { return renderer.frames; }
};

TEST_F(RedrawTest, UnchangedFramesAreNotDrawnButTimersAndActionsRun) {
  ASSERT_EQ(drawn(), 1u);
  int ticks = 0;
  layer->schedule(
      "tick", [&ticks] { ++ticks; }, 0.5);
  world.frames(59);
  EXPECT_EQ(drawn(), 1u);
  EXPECT_EQ(ticks, 1);  // the timer fired on its frame though nothing was drawn
  EXPECT_EQ(world.director().framesUnchanged(), 59u);

  sprite->runAction(engine::moveTo(0.5, {200, 100}));
  world.frames(30);
  EXPECT_EQ(drawn(), 31u);  // every frame of the move shows something new
  world.frames(10);
  EXPECT_EQ(drawn(), 31u);  // and nothing once it has arrived
  EXPECT_EQ(sprite->position().x, 200);
}

TEST_F(RedrawTest, EachChangeToThePictureDrawsOneFrame) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"position", [&] { sprite->setPosition(101, 100); }},
      {"scale", [&] { sprite->setScale(1.5f); }},
      {"opacity", [&] { sprite->setOpacity(200); }},
      {"tint",
       [&] {
         sprite->setColor({255, 0, 0});
       }},
      {"image", [&] { sprite->setTexture("b.png"); }},
      {"text", [&] { label->setString("01:58"); }},
      {"text colour",
       [&] {
         label->setColor({0, 0, 255});
       }},
      {"hidden", [&] { label->setVisible(false); }},
      {"shown again", [&] { label->setVisible(true); }},
      {"drawing order", [&] { layer->reorderChild(sprite, 5); }},
      {"new node", [&] { layer->addChild(engine::Sprite::create("c.png")); }},
  };
  for (const auto& [what, change] : changes) {
    const std::uint64_t before = drawn();
    change();
    world.frames(3);
    EXPECT_EQ(drawn(), before + 1) << what;
  }
}

TEST_F(RedrawTest, SettingTheSameValuesAgainDrawsNothing) {
  sprite->setPosition(100, 100);
  sprite->setOpacity(255);
  label->setString("01:59");
  label->setColor({255, 255, 255});
  world.frames(5);
  EXPECT_EQ(drawn(), 1u);
}

TEST_F(RedrawTest, RequestsResizesAndNewSurfacesDrawAgain) {
  world.director().requestRedraw();
  world.frames(3);
  EXPECT_EQ(drawn(), 2u);  // one frame for the request, then quiet again

  world.director().setWindowSize({800, 600});
  world.frames(3);
  EXPECT_EQ(drawn(), 3u);

  engine::invalidateGraphicsState();
  world.frames(3);
  EXPECT_EQ(drawn(), 4u);
}

TEST_F(RedrawTest, EveryFrameIsDrawnWhenAsked) {
  world.director().setRedrawEveryFrame(true);
  world.frames(10);
  EXPECT_EQ(drawn(), 11u);
  world.director().setRedrawEveryFrame(false);
  world.frames(10);
  EXPECT_EQ(drawn(), 11u);
}

TEST_F(RedrawTest, AStoppedDirectorDrawsNothingAndTheFirstFrameBackIsQuiet) {
  world.director().stopAnimation();
  world.frames(5);
  world.director().startAnimation();
  world.frames(5);
  EXPECT_EQ(drawn(), 1u);
}

TEST(RenderListHash, FollowsWhatIsDrawnNotWhereItIsKept) {
  const std::string text_a = "+10";
  const std::string text_b = "+10";
  const std::string text_c = "-5";
  engine::RenderItem item;
  item.kind = engine::RenderItem::Kind::Text;
  item.text = &text_a;
  engine::RenderList first, second;
  first.push(item);
  item.text = &text_b;  // other storage, same text
  second.push(item);
  EXPECT_EQ(first.hash(), second.hash());
  item.text = &text_c;
  second.clear();
  second.push(item);
  EXPECT_NE(first.hash(), second.hash());

  // Order matters: the same two items swapped draw a different picture.
  engine::RenderItem a, b;
  a.center = {1, 2};
  b.center = {2, 1};
  first.clear();
  second.clear();
  first.push(a);
  first.push(b);
  second.push(b);
  second.push(a);
  EXPECT_NE(first.hash(), second.hash());
  second.clear();
  EXPECT_EQ(second.hash(), engine::RenderList().hash());
}

// Every field that decides the picture, changed alone in the middle item of three, changes
// the hash; a change the picture cannot show (-0 for 0, the same text kept elsewhere) does not.
TEST(RenderListHash, EachFieldOfEachItemCounts) {
  const std::string text = "Play", other_text = "Plays", long_text = "Level select, page two";
  const std::string font = "SnowForSanta", other_font = "Arial";
  engine::Texture texture, other_texture;
  texture.id = 7;
  other_texture.id = 8;
  engine::RenderItem base;
  base.kind = engine::RenderItem::Kind::Text;
  base.center = {100, 200};
  base.size = {80, 40};
  base.rotation = 15;
  base.opacity = 200;
  base.color = {10, 20, 30};
  base.texture = &texture;
  base.text = &long_text;
  base.font = &font;
  base.font_size = 24;
  auto hashWith = [&](const std::function<void(engine::RenderItem&)>& change) {
    engine::RenderList list;
    engine::RenderItem middle = base;
    change(middle);
    list.push(base);
    list.push(middle);
    list.push(base);
    return list.hash();
  };
  const std::uint64_t unchanged = hashWith([](engine::RenderItem&) {});
  const std::vector<std::pair<const char*, std::function<void(engine::RenderItem&)>>> changes = {
      {"kind", [](engine::RenderItem& i) { i.kind = engine::RenderItem::Kind::Image; }},
      {"centre x", [](engine::RenderItem& i) { i.center.x += 1; }},
      {"centre y", [](engine::RenderItem& i) { i.center.y -= 0.25f; }},
      {"width", [](engine::RenderItem& i) { i.size.width = -i.size.width; }},
      {"height", [](engine::RenderItem& i) { i.size.height += 1; }},
      {"rotation", [](engine::RenderItem& i) { i.rotation = 0; }},
      {"opacity", [](engine::RenderItem& i) { i.opacity = 201; }},
      {"red", [](engine::RenderItem& i) { i.color.r = 11; }},
      {"green", [](engine::RenderItem& i) { i.color.g = 0; }},
      {"blue", [](engine::RenderItem& i) { i.color.b = 255; }},
      {"texture", [&](engine::RenderItem& i) { i.texture = &other_texture; }},
      {"no texture", [](engine::RenderItem& i) { i.texture = nullptr; }},
      {"text", [&](engine::RenderItem& i) { i.text = &text; }},
      {"font", [&](engine::RenderItem& i) { i.font = &other_font; }},
      {"font size", [](engine::RenderItem& i) { i.font_size = 25; }},
      {"blend source", [](engine::RenderItem& i) { i.blend_src = engine::kBlendOne; }},
      {"blend destination", [](engine::RenderItem& i) { i.blend_dst = engine::kBlendOne; }},
  };
  for (const auto& [name, change] : changes) EXPECT_NE(hashWith(change), unchanged) << name;
  // "Plays" against "Play": the texts differ only past the first word's bytes.
  engine::RenderItem play = base, plays = base;
  play.text = &text;
  plays.text = &other_text;
  engine::RenderList a, b;
  a.push(play);
  b.push(plays);
  EXPECT_NE(a.hash(), b.hash());

  const std::string same_text = long_text;
  EXPECT_EQ(hashWith([&](engine::RenderItem& i) { i.text = &same_text; }), unchanged);
  base.rotation = 0;
  const std::uint64_t upright = hashWith([](engine::RenderItem&) {});
  EXPECT_EQ(hashWith([](engine::RenderItem& i) { i.rotation = -0.0f; }), upright);
}

// The hash of a list's first items is the hash a list of only those items has, and a list
// that grows by one item hashes differently.
TEST(RenderListHash, LeadingItemsHashAsTheirOwnList) {
  engine::RenderList whole, leading;
  for (int i = 0; i < 5; ++i) {
    engine::RenderItem item;
    item.center = {static_cast<float>(i), 0};
    whole.push(item);
    if (i < 3) leading.push(item);
  }
  EXPECT_EQ(whole.hashOfFirst(3), leading.hash());
  EXPECT_EQ(whole.hashOfFirst(0), engine::RenderList().hash());
  EXPECT_EQ(whole.hashOfFirst(9), whole.hash());
  EXPECT_NE(whole.hashOfFirst(4), whole.hash());
  const std::uint64_t before = leading.hash();
  leading.push(engine::RenderItem());
  EXPECT_NE(leading.hash(), before);
  leading.clear();
  EXPECT_EQ(leading.hash(), engine::RenderList().hash());
}

}  // namespace
