// A level shown in a window of another size, as the desktop player shows it: the 1024 x 768
// frame scaled to fit and centred, with bars, and the mouse mapped back through the same
// transform. A click just inside a button's edge hits it at every window shape; a click on a
// bar is no touch at all (no penalty, no logged touch).
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "hosts/common/frame_transform.h"
#include "hosts/common/pointer_touches.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

class LevelWindowTest : public LevelTest {
 protected:
  void click(hosts::PointerTouches& mouse, engine::Point window) {
    mouse.press(0, window);
    world().frames(1);
    mouse.release(0, window);
    world().frames(1);
  }
  // The window point showing the scene point `p` (origin bottom left) of the frame.
  static engine::Point shown(const hosts::FrameTransform& t, engine::Point p) {
    const float scale = t.placement.size.width / t.view.width;
    return {t.placement.origin.x + p.x * scale,
            t.placement.origin.y + (t.view.height - p.y) * scale};
  }
  int touchLines() {
    int n = 0;
    for (const std::string& line : backend().logLines()) n += line.rfind("X==>", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(LevelWindowTest, AButtonsEdgeHitsAndABarDoesNothingAtEveryWindowShape) {
  const engine::Size windows[] = {{1366, 768}, {1024, 1000}, {2048, 1536}, {700, 525}, {640, 900}};
  for (engine::Size window : windows) {
    LevelScene* l = start(1);
    world().frames(2);
    const hosts::FrameTransform transform = hosts::FrameTransform::fitted({1024, 768}, window);
    hosts::PointerTouches mouse(transform);
    const int score = l->score;
    const int lines = touchLines();

    // Bars: beside the frame on the left or above it, whichever this shape has.
    const engine::Rect& frame = transform.placement;
    if (frame.origin.x >= 1) click(mouse, {frame.origin.x - 1, frame.origin.y + 300});
    if (frame.origin.y >= 1) click(mouse, {frame.origin.x + 300, frame.origin.y - 1});
    EXPECT_EQ(l->score, score) << window.width << "x" << window.height;
    EXPECT_EQ(touchLines(), lines) << window.width << "x" << window.height;

    // Half a window unit inside the pause button's right edge, at its middle.
    const engine::Rect box = l->pause_btn->worldBoundingBox();
    const engine::Point edge = shown(transform, {box.maxX(), box.origin.y + box.size.height / 2});
    ASSERT_EQ(l->pause_shade, nullptr);
    click(mouse, {edge.x - 0.5f, edge.y});
    EXPECT_NE(l->pause_shade, nullptr) << window.width << "x" << window.height;
    world_.reset();
  }
}

}  // namespace
}  // namespace level_testing
