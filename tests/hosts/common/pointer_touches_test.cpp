// Pointers as touches: through the frame transform, nothing from a bar, every begun touch ends.

#include "hosts/common/pointer_touches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::TouchPhase;
using hosts::FrameTransform;
using hosts::PointerTouches;

// One call of the callback as the fixture records it. The defaulted comparison is exact on the
// coordinates too, which holds here because the points used come out as whole numbers.
struct Queued {
  TouchPhase phase;
  int touch;
  engine::Point view;
  bool operator==(const Queued&) const = default;
};

// Lets gtest print a readable list when two queues differ; the phase appears as its enum number.
std::ostream& operator<<(std::ostream& out, const Queued& q) {
  return out << static_cast<int>(q.phase) << " #" << q.touch << " (" << q.view.x << ", " << q.view.y
             << ")";
}

// A 1366 x 768 window showing the 1024 x 768 frame between two bars of 171 units.
class PointerTouchesTest : public ::testing::Test {
 protected:
  // The callback writes to queued, which is declared later and so is built after touches and
  // destroyed before it: it may run only while the whole fixture is alive.
  PointerTouches touches{FrameTransform::fitted({1024, 768}, {1366, 768}),
                         [this](TouchPhase phase, int touch, engine::Point view) {
                           queued.push_back({phase, touch, view});
                         }};
  std::vector<Queued> queued;
};

TEST_F(PointerTouchesTest, APressOnTheFrameIsATouchInViewPixels) {
  // The frame is shown at scale 1, so only the left bar is taken off: 271 - 171 = 100.
  touches.press(0, {171 + 100, 50});
  touches.move(0, {171 + 110, 60});
  touches.release(0, {171 + 120, 70});
  const std::vector<Queued> expected = {{TouchPhase::Began, 0, {100, 50}},
                                        {TouchPhase::Moved, 0, {110, 60}},
                                        {TouchPhase::Ended, 0, {120, 70}}};
  EXPECT_EQ(queued, expected);
  EXPECT_FALSE(touches.isDown(0));
}

TEST_F(PointerTouchesTest, APressOnABarIsNoTouchAndNeitherAreItsMovesAndRelease) {
  touches.press(0, {50, 300});
  EXPECT_FALSE(touches.isDown(0));
  // This point is on the frame, yet nothing begins: where the press landed decides for the whole
  // gesture.
  touches.move(0, {400, 300});
  touches.release(0, {400, 300});
  EXPECT_TRUE(queued.empty());
  // A move or a release without a press is no touch either.
  touches.move(1, {400, 300});
  touches.release(1, {400, 300});
  EXPECT_TRUE(queued.empty());
}

TEST_F(PointerTouchesTest, ATouchDraggedOntoABarFollowsAlongTheFramesEdgeAndEnds) {
  touches.press(3, {1000, 400});
  // 1300 - 171 = 1129 lies past the right edge and is held at 1024, while y stays 420. The release
  // is held on both axes, at (1024, 768).
  touches.move(3, {1300, 420});
  touches.release(3, {1360, 800});
  const std::vector<Queued> expected = {{TouchPhase::Began, 3, {829, 400}},
                                        {TouchPhase::Moved, 3, {1024, 420}},
                                        {TouchPhase::Ended, 3, {1024, 768}}};
  EXPECT_EQ(queued, expected);
}

TEST_F(PointerTouchesTest, PointersAreTouchesOfTheirOwnAndAPressWhileDownBeginsNothing) {
  touches.press(0, {200, 10});
  touches.press(1, {300, 20});
  // Dropped entirely: neither a second Began nor a Moved to (79, 10) is queued, and pointer 0
  // stays down.
  touches.press(0, {250, 10});  // already down
  touches.release(1, {300, 20});
  EXPECT_TRUE(touches.isDown(0));
  EXPECT_FALSE(touches.isDown(1));
  const std::vector<Queued> expected = {{TouchPhase::Began, 0, {29, 10}},
                                        {TouchPhase::Began, 1, {129, 20}},
                                        {TouchPhase::Ended, 1, {129, 20}}};
  EXPECT_EQ(queued, expected);
}

TEST_F(PointerTouchesTest, ANewPlacementAppliesToTouchesAlreadyDown) {
  touches.press(0, {171 + 512, 384});
  // The window became twice as large: the frame now fills 2048 x 1536.
  touches.setTransform(FrameTransform::fitted({1024, 768}, {2048, 1536}));
  // At scale 2 without bars this is (512, 384), the point first pressed. The old placement would
  // have given (853, 768).
  touches.release(0, {1024, 768});
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1], (Queued{TouchPhase::Ended, 0, {512, 384}}));
}

}  // namespace
