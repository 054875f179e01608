// A frame is drawn only when its render list differs from the one last drawn: unchanged
// frames skip the renderer while actions and timers keep running; any change to what the
// picture shows, a window resize, a requested redraw or a new surface draws again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions.h"
#include "engine/graphics.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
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

}  // namespace
