// The director's touch delivery around scene changes and the edges of the view: a touch is
// followed from its began phase, and nothing reaches a scene that a touch has left.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "tests/support/test_world.h"

namespace {

using engine::Point;
using engine::TouchPhase;
using testing_world::TestWorld;

// Records each phase it receives as "began x y" (scene coordinates); `on_began` runs after.
class RecordingLayer : public engine::Layer {
 public:
  RecordingLayer() { setTouchEnabled(true); }
  void touchesBegan(const std::vector<engine::Touch>& t) override {
    record("began", t);
    if (on_began) on_began();
  }
  void touchesMoved(const std::vector<engine::Touch>& t) override { record("moved", t); }
  void touchesEnded(const std::vector<engine::Touch>& t) override { record("ended", t); }
  std::string className() const override { return "RecordingLayer"; }

  std::vector<std::string> phases;
  std::function<void()> on_began;

 private:
  void record(const char* phase, const std::vector<engine::Touch>& t) {
    for (const engine::Touch& touch : t) {
      phases.push_back(std::string(phase) + " " +
                       std::to_string(static_cast<int>(touch.location.x)) + " " +
                       std::to_string(static_cast<int>(touch.location.y)));
    }
  }
};

struct Screen {
  std::unique_ptr<engine::Scene> scene = engine::Scene::create();
  RecordingLayer* layer = scene->addChild(std::make_unique<RecordingLayer>());
  // A 64 x 64 button (the placeholder image) centred at `at`, its action `action`.
  engine::Menu* addButton(Point at, std::function<void()> action) {
    auto* menu = layer->addChild(
        engine::Menu::create(engine::MenuItemImage::create("b.png", "b.png", std::move(action))));
    menu->setPosition(at.x, at.y);
    return menu;
  }
};

struct TouchDeliveryTest : ::testing::Test {
  TestWorld world;  // 1024 x 768
  // View points (origin top left) for a scene point.
  Point view(Point scene) const { return {scene.x, 768 - scene.y}; }
  void queue(TouchPhase phase, int id, Point view_point) {
    world.director().queueTouch(phase, id, view_point);
  }
};

// A layer touch that replaces the scene and a menu button released in the same frame: the
// button's scene is on its way out, so its action does not run (were it to replace the scene
// too, it would destroy its own scene while running: a use after free).
TEST_F(TouchDeliveryTest, AMenuReleasedInTheFrameOfALayerReplaceDoesNotAct) {
  Screen first;
  int menu_actions = 0;
  first.addButton({100, 100}, [&] {
    ++menu_actions;
    world.director().replaceScene(Screen().scene);
  });
  first.layer->on_began = [&] { world.director().replaceScene(Screen().scene); };
  world.runScene(std::move(first.scene));

  queue(TouchPhase::Began, 1, view({100, 100}));  // claimed by the button
  world.frames(1);
  queue(TouchPhase::Began, 2, view({500, 500}));  // the layer's: replaces the scene
  queue(TouchPhase::Ended, 1, view({100, 100}));  // the button's release, same frame
  world.frames(1);
  EXPECT_EQ(menu_actions, 0);
  EXPECT_EQ(world.backend().eventsOf("scene", "replace").size(), 1u);
  EXPECT_TRUE(world.director().isFading());
  world.frames(70);
  EXPECT_FALSE(world.director().isFading());
}

// Every way a touch can lose its began phase, and that its later phases are then dropped.
TEST_F(TouchDeliveryTest, PhasesOfATouchWhoseBeganWasDroppedAreDroppedToo) {
  struct Case {
    const char* name;
    std::function<void(TouchDeliveryTest&, Screen&)> act;
    std::vector<std::string> new_layer_sees;
  };
  const Case cases[] = {
      {"began during the fade, ended after it",
       [](TouchDeliveryTest& t, Screen& next) {
         t.world.director().replaceScene(std::move(next.scene));
         t.world.frames(10);
         t.queue(TouchPhase::Began, 0, t.view({300, 300}));
         t.world.frames(60);
         t.queue(TouchPhase::Moved, 0, t.view({310, 300}));
         t.queue(TouchPhase::Ended, 0, t.view({320, 300}));
         t.world.frames(1);
       },
       {}},
      {"began on the old scene, ended on the new one",
       [](TouchDeliveryTest& t, Screen& next) {
         t.queue(TouchPhase::Began, 0, t.view({300, 300}));
         t.world.frames(1);
         t.world.director().replaceScene(std::move(next.scene));
         t.world.frames(70);
         t.queue(TouchPhase::Ended, 0, t.view({300, 300}));
         t.world.frames(1);
       },
       {}},
      {"began on the old scene, moved during the fade, ended on the new one",
       [](TouchDeliveryTest& t, Screen& next) {
         t.queue(TouchPhase::Began, 0, t.view({300, 300}));
         t.world.frames(1);
         t.world.director().replaceScene(std::move(next.scene));
         t.world.frames(10);
         t.queue(TouchPhase::Moved, 0, t.view({310, 300}));
         t.world.frames(60);
         t.queue(TouchPhase::Ended, 0, t.view({320, 300}));
         t.world.frames(1);
       },
       {}},
      {"moved in the frame another touch replaced the scene, ended on the new one",
       [](TouchDeliveryTest& t, Screen& next) {
         auto* old_layer = static_cast<RecordingLayer*>(t.world.director().runningScene()->layer());
         t.queue(TouchPhase::Began, 0, t.view({300, 300}));
         t.world.frames(1);
         old_layer->on_began = [&t, &next] {
           t.world.director().replaceScene(std::move(next.scene));
         };
         t.queue(TouchPhase::Began, 1, t.view({500, 500}));
         t.queue(TouchPhase::Moved, 0, t.view({310, 300}));
         t.world.frames(70);
         t.queue(TouchPhase::Ended, 0, t.view({320, 300}));
         t.world.frames(1);
       },
       {}},
      {"began above the window",
       [](TouchDeliveryTest& t, Screen& next) {
         t.world.director().replaceScene(std::move(next.scene));
         t.world.frames(70);
         t.queue(TouchPhase::Began, 0, {300, -5});
         t.world.frames(1);
         t.queue(TouchPhase::Moved, 0, {300, 5});
         t.queue(TouchPhase::Ended, 0, {300, 5});
         t.world.frames(1);
       },
       {}},
      {"a touch after its end begins afresh",
       [](TouchDeliveryTest& t, Screen& next) {
         t.world.director().replaceScene(std::move(next.scene));
         t.world.frames(10);
         t.queue(TouchPhase::Began, 0, t.view({300, 300}));
         t.world.frames(60);
         t.queue(TouchPhase::Ended, 0, t.view({300, 300}));
         t.queue(TouchPhase::Began, 0, t.view({40, 50}));
         t.queue(TouchPhase::Ended, 0, t.view({40, 50}));
         t.world.frames(1);
       },
       {"began 40 50", "ended 40 50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen old_screen, next;
    RecordingLayer* new_layer = next.layer;
    world.director().runWithScene(std::move(old_screen.scene));
    c.act(*this, next);
    EXPECT_EQ(new_layer->phases, c.new_layer_sees);
  }
}

TEST_F(TouchDeliveryTest, OnlyPointsInsideTheViewAreDelivered) {
  Screen screen;
  int presses = 0;
  // A button straddling the top edge: only its lower half can be touched.
  engine::Menu* top = screen.addButton({200, 760}, [&] { ++presses; });
  RecordingLayer* layer = screen.layer;
  world.runScene(std::move(screen.scene));

  queue(TouchPhase::Began, 0, {200, -10});  // above the window, on the button's upper half
  queue(TouchPhase::Ended, 0, {200, -10});
  world.frames(1);
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(top->item()->isSelected());

  queue(TouchPhase::Began, 0, {200, 4});  // on its visible half
  world.frames(1);
  EXPECT_TRUE(top->item()->isSelected());
  queue(TouchPhase::Ended, 0, {200, -4});  // released off the view: let go, no action
  world.frames(1);
  EXPECT_FALSE(top->item()->isSelected());
  EXPECT_EQ(presses, 0);

  // The layer: a move off the view is dropped, an end off the view ends the touch unseen.
  queue(TouchPhase::Began, 1, {1024, 768});  // the corner itself is in the view
  queue(TouchPhase::Moved, 1, {1030, 700});
  queue(TouchPhase::Moved, 1, {1000, 700});
  queue(TouchPhase::Ended, 1, {-1, 700});
  world.frames(1);
  EXPECT_EQ(layer->phases, (std::vector<std::string>{"began 1024 0", "moved 1000 68"}));
}

}  // namespace
