/*
 * Drives the director frame by frame through a TestWorld and checks who gets a touch, how one
 * scene fades into the next, and what nextDue tells a host that sleeps between frames. Tests hand
 * their scenes to the world and keep raw pointers into them, which are good only while the
 * director holds the scene. Frame counts rest on 60 frames a second: 15 frames are 0.25 s and the
 * one-second fade is 60. Touches are queued, so a frame has to run before their effect can be
 * checked.
 */
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "tests/support/test_world.h"

namespace {

using engine::Point;
using engine::TouchPhase;
using testing_world::TestWorld;

// Records where touches reach the layer, so a test can tell a touch the menus claimed from one
// that fell through. Only the first touch of a batch is kept, which is enough for single taps.
class TouchLayer : public engine::Layer {
 public:
  TouchLayer() { setTouchEnabled(true); }
  void touchesBegan(const std::vector<engine::Touch>& t) override {
    began.push_back(t[0].location);
  }
  void touchesEnded(const std::vector<engine::Touch>& t) override {
    ended.push_back(t[0].location);
  }
  // The replace event in the backend's log carries this name, and the fade test compares it.
  std::string className() const override { return "TouchLayer"; }
  std::vector<Point> began, ended;
};

// A layer with two overlapping 64 × 64 buttons (placeholder images) at (100, 100).
struct MenuTest : ::testing::Test {
  TestWorld world;
  TouchLayer* layer = nullptr;
  engine::Menu* lower = nullptr;
  engine::Menu* upper = nullptr;
  std::vector<std::string> pressed;

  // The upper menu is added last, which puts it on top. The buttons are centred on their
  // positions, so lower spans x 68 to 132 and upper 88 to 152; they share 88 to 132.
  void SetUp() override {
    auto scene = engine::Scene::create();
    layer = scene->addChild(std::make_unique<TouchLayer>());
    lower = layer->addChild(engine::Menu::create(
        engine::MenuItemImage::create("b.png", "b.png", [this] { pressed.push_back("lower"); })));
    upper = layer->addChild(engine::Menu::create(
        engine::MenuItemImage::create("b.png", "b.png", [this] { pressed.push_back("upper"); })));
    lower->setPosition(100, 100);
    upper->setPosition(120, 100);
    world.runScene(std::move(scene));
  }
};

TEST_F(MenuTest, TopmostMenuClaimsTheTouchAndTheLayerNeverSeesIt) {
  // x = 110 lies in both buttons, so only the order of the menus decides.
  world.tapScene({110, 100});
  EXPECT_EQ(pressed, std::vector<std::string>{"upper"});
  world.tapScene({70, 100});  // only the lower button covers this point
  EXPECT_EQ(pressed, (std::vector<std::string>{"upper", "lower"}));
  EXPECT_TRUE(layer->began.empty());
  EXPECT_TRUE(layer->ended.empty());
  // Outside both buttons the same tap reaches the layer, which shows that the empty lists above
  // were due to the claim.
  world.tapScene({500, 500});
  EXPECT_EQ(layer->began, (std::vector<Point>{Point{500, 500}}));
  EXPECT_EQ(layer->ended, (std::vector<Point>{Point{500, 500}}));
}

TEST_F(MenuTest, ActionRunsOnlyWhenTheTouchEndsOnTheButton) {
  world.touch(TouchPhase::Began, {120, 100});
  // The frame between Began and Moved lets the selected state be seen before the finger leaves the
  // button.
  world.frames(1);
  EXPECT_TRUE(upper->item()->isSelected());
  EXPECT_TRUE(pressed.empty());
  world.touch(TouchPhase::Moved, {400, 400});
  world.touch(TouchPhase::Ended, {400, 400});
  world.frames(1);
  EXPECT_TRUE(pressed.empty());
  EXPECT_FALSE(upper->item()->isSelected());
  EXPECT_TRUE(layer->ended.empty());  // the claimed touch stays with the menu
}

TEST_F(MenuTest, HiddenOrShrunkButtonsAreNeverHit) {
  // The two ways out of hit testing are tried together: a scale of 0 leaves no area, and a hidden
  // menu is passed over. The tap at (100, 100) would otherwise hit both buttons.
  upper->item()->setScale(0);
  lower->setVisible(false);
  world.tapScene({100, 100});
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(layer->began.size(), 1u);
}

TEST_F(MenuTest, LayerWithTouchesOffGetsNothingButMenusStillAnswer) {
  layer->setTouchEnabled(false);
  world.tapScene({500, 500});
  world.tapScene({120, 100});
  EXPECT_TRUE(layer->began.empty());
  EXPECT_EQ(pressed, std::vector<std::string>{"upper"});
}

TEST_F(MenuTest, ViewCoordinatesAreFlippedToSceneCoordinates) {
  // View y runs down from the top and scene y up from the bottom: 768 - 100 = 668, while x is
  // unchanged.
  world.tapView({500, 100});
  EXPECT_EQ(layer->began, (std::vector<Point>{Point{500, 668}}));
}

struct FadeTest : ::testing::Test {
  TestWorld world;
};

TEST_F(FadeTest, ReplaceFadesThroughBlackForOneSecondAndDropsTouches) {
  auto first = engine::Scene::create();
  auto* old_layer = first->addChild(std::make_unique<TouchLayer>());
  world.runScene(std::move(first));
  auto second = engine::Scene::create();
  auto* new_layer = second->addChild(std::make_unique<TouchLayer>());
  world.director().replaceScene(std::move(second));

  // The incoming scene is running at once; the outgoing one is drawn until the midpoint.
  EXPECT_EQ(world.scene()->layer(), new_layer);
  EXPECT_EQ(world.director().outgoingScene()->layer(), old_layer);
  // The last item is the one drawn on top, here the black cover. The list must not be empty, so
  // this may be called only while the fade runs.
  auto black = [&] { return world.director().buildRenderList().items().back(); };
  world.frames(15);
  EXPECT_EQ(black().kind, engine::RenderItem::Kind::Fill);
  // A quarter of the way through, the cover is half opaque: 255 * 15 / 30 = 127.5, hence the
  // tolerance of 1.
  EXPECT_NEAR(black().opacity, 128, 1);
  world.tapScene({10, 10});  // frames 16 and 17: dropped
  world.frames(13);          // 30: the midpoint, fully black
  EXPECT_EQ(black().opacity, 255);
  world.frames(29);
  EXPECT_TRUE(world.director().isFading());
  world.frames(1);  // frame 60: the fade is over and the old scene is gone
  EXPECT_FALSE(world.director().isFading());
  // These layers draw nothing themselves, so an empty list means that the cover is gone too.
  EXPECT_TRUE(world.director().buildRenderList().items().empty());
  EXPECT_TRUE(new_layer->began.empty());
  world.tapScene({10, 10});
  EXPECT_EQ(new_layer->began.size(), 1u);

  const auto scenes = world.backend().eventsOf("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].op, "run");
  EXPECT_EQ(scenes[1].op, "replace");
  EXPECT_EQ(scenes[1].text, "TouchLayer");
}

class TickLayer : public engine::Layer {
 public:
  void tick() { ++ticks; }
  int ticks = 0;
};

// After 30 frames (0.5 s) the 0.1 s timer has fired 5 times and the one-second move is half done.
// The next 30 frames complete the move, and the fade is then only at its midpoint, so old_layer
// still exists when it is read.
TEST_F(FadeTest, OutgoingSceneKeepsAnimatingButItsTimersWait) {
  auto first = engine::Scene::create();
  auto* old_layer = first->addChild(std::make_unique<TickLayer>());
  world.runScene(std::move(first));
  old_layer->schedule(&TickLayer::tick, 0.1);
  old_layer->runAction(engine::moveTo(1.0, {200, 0}));
  world.frames(30);
  EXPECT_EQ(old_layer->ticks, 5);
  auto second = engine::Scene::create();
  auto* new_layer = second->addChild(std::make_unique<TickLayer>());
  new_layer->schedule(&TickLayer::tick, 0.1);
  world.director().replaceScene(std::move(second));
  world.frames(30);
  EXPECT_EQ(old_layer->ticks, 5);                    // no game logic in a screen being left
  EXPECT_FLOAT_EQ(old_layer->position().x, 200.0f);  // but its animations finish
  EXPECT_EQ(new_layer->ticks, 5);                    // the incoming scene runs from the start
}

// The third scene becomes current at once and gets a full fade of its own: 60 frames counted from
// the second replace, not the 50 left of the first.
TEST_F(FadeTest, ReplaceDuringAFadeCompletesTheFadeUnderWay) {
  world.runScene(engine::Scene::create());
  world.director().replaceScene(engine::Scene::create());
  world.frames(10);
  auto third = engine::Scene::create();
  engine::Scene* third_raw = third.get();
  world.director().replaceScene(std::move(third));
  EXPECT_EQ(world.scene(), third_raw);
  world.frames(59);
  EXPECT_TRUE(world.director().isFading());
  world.frames(1);
  EXPECT_FALSE(world.director().isFading());
}

// What the director says is due next, for a host that sleeps until then.
struct NextDueTest : ::testing::Test {
  TestWorld world;
  TickLayer* layer = nullptr;

  void SetUp() override {
    auto scene = engine::Scene::create();
    layer = scene->addChild(std::make_unique<TickLayer>());
    world.runScene(std::move(scene));
    // Gets the first draw out of the way, so that each test starts with nothing pending.
    world.frames(1);  // drawn once
  }
  double due() { return world.director().nextDue(); }
};

TEST_F(NextDueTest, NothingPendingIsNeverDueAndATimerIsDueWhenItFires) {
  EXPECT_EQ(due(), engine::kNeverDue);
  layer->schedule(&TickLayer::tick, 1.0);
  EXPECT_DOUBLE_EQ(due(), 1.0);
  world.frames(15);
  // 15 frames have used 0.25 s of the 1 s interval. The tolerance allows for rounding in the
  // summed frame times.
  EXPECT_NEAR(due(), 0.75, 1e-9);
  world.director().frame(due());  // one frame of the whole wait fires it
  EXPECT_EQ(layer->ticks, 1);
  EXPECT_NEAR(due(), 1.0, 1e-9);
  world.director().stopAnimation();
  EXPECT_EQ(due(), engine::kNeverDue);  // stopped: time stands still
  world.director().startAnimation();
  layer->unschedule(&TickLayer::tick);
  EXPECT_EQ(due(), engine::kNeverDue);
}

TEST_F(NextDueTest, ActionsTouchesRedrawsAndFadesAreDueAtOnce) {
  // This long timer stays pending behind the rest, so once each urgent cause is dealt with, due()
  // returns to a positive wait instead of kNeverDue.
  layer->schedule(&TickLayer::tick, 5.0);
  layer->runAction(engine::moveTo(0.5, {10, 0}));
  EXPECT_EQ(due(), 0);
  world.advance(0.5);
  EXPECT_NEAR(due(), 4.5, 1e-9);  // the move is over and drawn

  world.director().queueTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(due(), 0);
  // Each cause is used up by one frame before the next is raised; otherwise a zero could come from
  // the earlier one.
  world.frames(1);
  world.director().requestRedraw();
  EXPECT_EQ(due(), 0);
  world.frames(1);
  world.director().setWindowSize({800, 600});  // a new surface is drawn at once
  EXPECT_EQ(due(), 0);
  world.frames(1);
  EXPECT_GT(due(), 0);

  world.director().replaceScene(engine::Scene::create());
  world.frames(59);
  EXPECT_EQ(due(), 0);
  world.frames(1);  // the fade is over; the new scene has nothing pending
  // The 5 s timer belonged to the old scene's layer and went with it, so layer must not be used
  // from here on.
  EXPECT_EQ(due(), engine::kNeverDue);
}

// Emission stops at 0.2 s and a particle lives 0.5 s, so the last one is dead by about 0.7 s. The
// checks at 0.3 s and 0.9 s fall on either side of that. isActive reports emission only, so it
// cannot tell when drawing may stop.
TEST_F(NextDueTest, AParticleEffectIsDueUntilItsLastParticleDies) {
  engine::ParticleConfig config;
  config.max_particles = 10;
  config.duration = 0.2;
  config.lifespan = 0.5;
  config.start_size = 4;
  const engine::Texture* texture = engine::textures().get("missing.png");
  auto* effect = layer->addChild(std::make_unique<engine::ParticleSystem>(config, texture, 1));
  ASSERT_TRUE(effect->isActive());
  EXPECT_EQ(due(), 0);
  world.advance(0.3);  // emission is over, particles live on
  EXPECT_FALSE(effect->isActive());
  EXPECT_GT(effect->particleCount(), 0u);
  EXPECT_EQ(due(), 0);
  world.advance(0.6);
  EXPECT_EQ(effect->particleCount(), 0u);
  world.frames(1);  // the frame without them is drawn
  EXPECT_EQ(due(), engine::kNeverDue);
}

}  // namespace
