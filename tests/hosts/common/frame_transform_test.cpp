// The frame transform: where a host shows the game's frame in its window, and window points
// back to view pixels.

#include "hosts/common/frame_transform.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using hosts::FrameTransform;

constexpr engine::Size kView{1024, 768};

void expectPoint(const std::optional<engine::Point>& actual, engine::Point expected) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_FLOAT_EQ(actual->x, expected.x);
  EXPECT_FLOAT_EQ(actual->y, expected.y);
}

TEST(FrameTransform, StretchedOverTheWholeWindowMapsWindowUnitsToViewPixels) {
  // A window as large as the view: every point is its own view point.
  const FrameTransform same = FrameTransform::stretched(kView, kView);
  expectPoint(same.toView({0, 0}), {0, 0});
  expectPoint(same.toView({123.5f, 700}), {123.5f, 700});
  // A high-density display: the window has half as many units as the view has pixels.
  const FrameTransform dense = FrameTransform::stretched(kView, {512, 384});
  expectPoint(dense.toView({100, 50}), {200, 100});
  expectPoint(dense.toView({512, 384}), {1024, 768});
  // A window without area (not shown yet) is taken as the view's own size.
  const FrameTransform none = FrameTransform::stretched(kView, {0, 0});
  expectPoint(none.toView({10, 20}), {10, 20});
}

struct FitCase {
  engine::Size window;
  engine::Rect placement;  // origin top left, window units
  engine::Point on_bar;    // a window point outside the frame, or the frame's corner when none
};

TEST(FrameTransform, FittedKeepsTheViewsShapeCentredWithBars) {
  const FitCase cases[] = {
      {{1024, 768}, {{0, 0}, {1024, 768}}, {1025, 0}},
      {{2048, 1536}, {{0, 0}, {2048, 1536}}, {0, 1537}},
      // A wide window: bars left and right.
      {{1366, 768}, {{171, 0}, {1024, 768}}, {170, 384}},
      // A tall window: bars above and below.
      {{1024, 1000}, {{0, 116}, {1024, 768}}, {512, 115}},
      // Smaller than the view and of another shape: scaled down, bars above and below.
      {{800, 900}, {{0, 150}, {800, 600}}, {400, 751}},
      // A shape whose fit is not a whole number of units: rounded, never larger than the window.
      {{1000, 1000}, {{0, 125}, {1000, 750}}, {500, 124}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
    const FrameTransform t = FrameTransform::fitted(kView, c.window);
    EXPECT_EQ(t.placement, c.placement);
    // The frame's corners are the view's corners, its edges belong to it.
    expectPoint(t.toView(c.placement.origin), {0, 0});
    expectPoint(t.toView({c.placement.maxX(), c.placement.maxY()}), {kView.width, kView.height});
    expectPoint(t.toView({c.placement.origin.x + c.placement.size.width / 2,
                          c.placement.origin.y + c.placement.size.height / 2}),
                {kView.width / 2, kView.height / 2});
    EXPECT_FALSE(t.toView(c.on_bar).has_value());
  }
}

TEST(FrameTransform, AButtonsEdgeInAScaledWindowIsStillOnTheFrame) {
  // Twice the view: window point (2x, 2y) shows view point (x, y), so a view-space box edge
  // at x = 100 is at window x = 200 and maps back exactly.
  const FrameTransform t = FrameTransform::fitted(kView, {2048 + 300, 1536});
  EXPECT_EQ(t.placement.origin, (engine::Point{150, 0}));
  expectPoint(t.toView({150 + 200, 60}), {100, 30});
}

TEST(FrameTransform, ClampedMapsABarPointToTheNearestEdgeOfTheFrame) {
  const FrameTransform t = FrameTransform::fitted(kView, {1366, 768});
  const engine::Point left = t.toViewClamped({20, 300});
  EXPECT_FLOAT_EQ(left.x, 0);
  EXPECT_FLOAT_EQ(left.y, 300);
  const engine::Point right_below = t.toViewClamped({1360, 900});
  EXPECT_FLOAT_EQ(right_below.x, 1024);
  EXPECT_FLOAT_EQ(right_below.y, 768);
  const engine::Point inside = t.toViewClamped({171 + 10, 10});
  EXPECT_FLOAT_EQ(inside.x, 10);
  EXPECT_FLOAT_EQ(inside.y, 10);
}

TEST(FrameTransform, AWindowWithoutAreaShowsNoFrame) {
  const FrameTransform t = FrameTransform::fitted(kView, {0, 600});
  EXPECT_FALSE(t.toView({0, 0}).has_value());
  const engine::Point p = t.toViewClamped({5, 5});
  EXPECT_EQ(p, (engine::Point{0, 0}));
}

}  // namespace
