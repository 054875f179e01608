// The damage between two frames: what unmatched items covered, matched in order (an item
// moved, gone, new, or drawn in another order), widened over unchanged items that cannot be
// drawn in part, kept as disjoint rectangles inside the drawn part of the output, and cut
// down to a few rectangles by joining the nearest.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/sdl_damage.h"

namespace {

using engine::sdl::Damage;
using engine::sdl::DrawnItem;

constexpr SDL_Rect kBounds{0, 0, 400, 300};

DrawnItem item(std::uint64_t hash, SDL_Rect coverage) {
  return DrawnItem(hash, coverage);
}

// True when every pixel of `inside` is in one of `rects`.
bool covered(const std::vector<SDL_Rect>& rects, const SDL_Rect& inside) {
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    for (int x = inside.x; x < inside.x + inside.w; ++x) {
      const SDL_Point p{x, y};
      bool found = false;
      for (const SDL_Rect& r : rects) found = found || SDL_PointInRect(&p, &r);
      if (!found) return false;
    }
  }
  return true;
}

bool disjoint(const std::vector<SDL_Rect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (SDL_HasIntersection(&rects[i], &rects[j])) return false;
    }
  }
  return true;
}

TEST(DamageTest, CoversWhatChangedAndNothingElse) {
  const DrawnItem picture = item(1, {100, 100, 80, 60});
  const DrawnItem button = item(2, {300, 20, 40, 40});
  struct Case {
    const char* what;
    std::vector<DrawnItem> before, now;
    std::vector<SDL_Rect> damaged;  // must be covered
    std::int64_t most;              // the damage's area at most
  };
  const Case cases[] = {
      {"nothing changed", {picture, button}, {picture, button}, {}, 0},
      {"a light moved",
       {item(7, {10, 10, 8, 8}), picture, button},
       {item(8, {14, 12, 8, 8}), picture, button},
       {{10, 10, 8, 8}, {14, 12, 8, 8}},
       12 * 10},
      {"an item gone",
       {picture, item(9, {20, 200, 30, 30}), button},
       {picture, button},
       {{20, 200, 30, 30}},
       900},
      {"an item new",
       {picture, button},
       {picture, button, item(9, {20, 200, 30, 30})},
       {{20, 200, 30, 30}},
       900},
      {"two items drawn the other way round",
       {picture, button},
       {button, picture},
       {{100, 100, 80, 60}},
       80 * 60 + 40 * 40},
      {"lights born and gone in the middle of the list",
       {picture, item(10, {0, 0, 5, 5}), item(11, {50, 50, 5, 5}), button},
       {picture, item(11, {50, 50, 5, 5}), item(12, {60, 0, 5, 5}), item(13, {0, 90, 5, 5}),
        button},
       {{0, 0, 5, 5}, {60, 0, 5, 5}, {0, 90, 5, 5}},
       75},
      {"coverage outside the output is cut",
       {picture},
       {picture, item(5, {380, 290, 50, 50})},
       {{380, 290, 20, 10}},
       200},
  };
  Damage damage;
  for (const Case& c : cases) {
    damage.compute(c.before, c.now, std::vector<bool>(c.now.size(), true), kBounds);
    for (const SDL_Rect& r : c.damaged) EXPECT_TRUE(covered(damage.rects(), r)) << c.what;
    EXPECT_LE(damage.area(), c.most) << c.what;
    EXPECT_TRUE(disjoint(damage.rects())) << c.what;
  }
}

// Overlapping pieces are merged (a pixel in two rectangles would be drawn twice); an item
// that cannot be drawn in part, partly damaged, is damaged whole, and what it adds can
// reach another such item.
TEST(DamageTest, MergesOverlapsAndWidensOverPicturesDrawnWhole) {
  Damage damage;
  const std::vector<DrawnItem> before{item(1, {10, 10, 30, 30}), item(2, {30, 30, 30, 30}),
                                      item(3, {55, 55, 10, 10})};
  const std::vector<DrawnItem> now{item(4, {12, 10, 30, 30}), item(5, {32, 30, 30, 30}),
                                   item(6, {57, 55, 10, 10})};
  damage.compute(before, now, std::vector<bool>(now.size(), true), kBounds);
  EXPECT_TRUE(disjoint(damage.rects()));
  EXPECT_TRUE(covered(damage.rects(), {10, 10, 57, 55}));

  const DrawnItem light_before = item(7, {95, 95, 10, 10});
  const DrawnItem light_now = item(8, {97, 95, 10, 10});
  // The turned pictures and the untouched one cannot be drawn in part.
  const DrawnItem turned = item(20, {100, 100, 50, 50});
  const DrawnItem turned_too = item(21, {140, 140, 60, 60});
  const DrawnItem untouched = item(22, {300, 200, 20, 20});
  damage.compute(std::vector<DrawnItem>{light_before, turned, turned_too, untouched},
                 std::vector<DrawnItem>{light_now, turned, turned_too, untouched},
                 {true, false, false, false}, kBounds);
  EXPECT_TRUE(covered(damage.rects(), turned.coverage()));
  EXPECT_TRUE(covered(damage.rects(), turned_too.coverage()));
  EXPECT_FALSE(covered(damage.rects(), untouched.coverage()));
  EXPECT_TRUE(disjoint(damage.rects()));
  for (const SDL_Rect& r : damage.rects()) {
    SDL_Rect in_bounds;
    ASSERT_TRUE(SDL_IntersectRect(&r, &kBounds, &in_bounds));
    EXPECT_TRUE(SDL_RectEquals(&r, &in_bounds));
  }
}

// An unmatched item wholly inside what an unchanged item drawn after it hides damages
// nothing, in either frame; under an item that hides less, over the hiding item, or under
// a hiding item that itself changed, it damages as before.
TEST(DamageTest, WhatAnUnchangedPictureDrawnAfterHidesIsNotDamaged) {
  const DrawnItem back = item(1, {0, 0, 400, 300});
  const DrawnItem card = item(2, {100, 100, 120, 90});
  const SDL_Rect core{105, 105, 110, 80};
  const DrawnItem moved_card = item(3, {104, 100, 120, 90});
  const DrawnItem light_before = item(10, {130, 120, 10, 10});
  const DrawnItem light_now = item(11, {134, 122, 10, 10});
  const DrawnItem light_at_edge = item(12, {210, 120, 10, 10});  // reaches past the core
  struct Case {
    const char* what;
    std::vector<DrawnItem> before, now;
    std::vector<SDL_Rect> hides;  // by item of `now`
    bool damaged;
  };
  const Case cases[] = {
      {"under the card",
       {back, light_before, card},
       {back, light_now, card},
       {{}, {}, core},
       false},
      {"gone from under the card", {back, light_before, card}, {back, card}, {{}, core}, false},
      {"come under the card", {back, card}, {back, light_now, card}, {{}, {}, core}, false},
      {"out past the core",
       {back, light_before, card},
       {back, light_at_edge, card},
       {{}, {}, core},
       true},
      {"over the card", {back, card, light_before}, {back, card, light_now}, {{}, core, {}}, true},
      {"under a card that moved",
       {back, light_before, card},
       {back, light_now, moved_card},
       {{}, {}, core},
       true},
      {"nothing said to hide", {back, light_before, card}, {back, light_now, card}, {}, true},
  };
  for (const Case& c : cases) {
    Damage damage;
    damage.compute(c.before, c.now, std::vector<bool>(c.now.size(), true), kBounds, c.hides);
    EXPECT_EQ(damage.area() > 0, c.damaged) << c.what;
  }
}

// Far-apart pairs of new items, cut down to two and to one rectangle: each pair is joined
// with its near partner, not across the output; what was damaged stays damaged, disjoint.
TEST(DamageTest, KeepsAFewRectanglesByJoiningTheNearest) {
  const std::vector<DrawnItem> now{item(1, {10, 10, 10, 10}), item(2, {350, 250, 10, 10}),
                                   item(3, {25, 10, 10, 10}), item(4, {370, 250, 10, 10})};
  // A box joined from the top pair reaches a third rectangle: the two merge as well.
  const std::vector<DrawnItem> bridged{item(5, {10, 100, 10, 10}), item(6, {30, 100, 10, 10}),
                                       item(7, {22, 90, 6, 30}), item(8, {300, 10, 10, 10})};
  struct Case {
    const char* what;
    std::vector<DrawnItem> now;
    std::size_t most;
    std::size_t rects;
    std::int64_t area;  // the damage's area at most
  };
  const Case cases[] = {
      {"two pairs to two", now, 2, 2, 25 * 10 + 30 * 10},
      {"two pairs to one", now, 1, 1, 370 * 250},
      {"as many as kept", now, 4, 4, 4 * 100},
      {"bridged to two", bridged, 3, 2, 30 * 30 + 100},
  };
  for (const Case& c : cases) {
    Damage damage;
    damage.compute({}, c.now, std::vector<bool>(c.now.size(), true), kBounds);
    damage.keepAtMost(c.most);
    EXPECT_EQ(damage.rects().size(), c.rects) << c.what;
    EXPECT_LE(damage.area(), c.area) << c.what;
    EXPECT_TRUE(disjoint(damage.rects())) << c.what;
    for (const DrawnItem& d : c.now) EXPECT_TRUE(covered(damage.rects(), d.coverage())) << c.what;
  }
}

}  // namespace
