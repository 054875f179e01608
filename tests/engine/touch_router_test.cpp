// The touch router's table, one rule at a time: what each phase does to a touch's state and
// where it sends the phase. The delivery around real scenes is in touch_delivery_test.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/menu.h"
#include "engine/touch_router.h"

namespace {

using engine::TouchPhase;
using engine::TouchRouter;
using Destination = TouchRouter::Destination;
using State = TouchRouter::State;

constexpr int kId = 7;

// Touch `kId` put in `state` (none: not held), claimed by `menu` when `Claimed`.
void hold(TouchRouter& router, std::optional<State> state, engine::Menu* menu) {
  if (!state) return;
  switch (*state) {
    case State::Live:
      // A null claimant is what makes a touch live instead of claimed.
      router.begin(kId, nullptr);
      break;
    case State::Claimed:
      router.begin(kId, menu);
      break;
    case State::Dropped:
      // The dropped phase has to be a began: dropping a move or an end of a touch that is not held
      // leaves it not held.
      router.drop(TouchPhase::Began, kId);
      break;
  }
}

std::string name(std::optional<State> state) {
  if (!state) return "not held";
  switch (*state) {
    case State::Live:
      return "live";
    case State::Claimed:
      return "claimed";
    case State::Dropped:
      return "dropped";
  }
  return "?";
}

TEST(TouchRouterTest, ABeganInTheViewIsLiveOrClaimedWhateverTheTouchWasBefore) {
  // Two menus, so that a claim left over from the earlier touch cannot pass for the new one.
  engine::Menu old_menu, new_menu;
  for (std::optional<State> before :
       {std::optional<State>{}, {State::Live}, {State::Claimed}, {State::Dropped}}) {
    SCOPED_TRACE(name(before));
    // A begin overwrites the state it finds, so each of the two outcomes needs its own router, put
    // in the same earlier state.
    TouchRouter live, claimed;
    hold(live, before, &old_menu);
    hold(claimed, before, &old_menu);
    live.begin(kId, nullptr);
    claimed.begin(kId, &new_menu);
    EXPECT_EQ(live.state(kId), State::Live);
    EXPECT_EQ(live.claimant(kId), nullptr);
    EXPECT_EQ(claimed.state(kId), State::Claimed);
    EXPECT_EQ(claimed.claimant(kId), &new_menu);
  }
}

TEST(TouchRouterTest, EachLaterPhaseGoesWhereItsTouchsStateSends) {
  // One row gives the state before, the phase and whether its point is in the view, then the
  // destination and the state left behind. An empty `after` means that the router has forgotten
  // the touch.
  struct Case {
    std::optional<State> before;
    TouchPhase phase;
    bool in_view;
    Destination to;
    std::optional<State> after;
  };
  const Case cases[] = {
      // Not held (its began never came): its phases go to the layer while on the view.
      {{}, TouchPhase::Moved, true, Destination::Layer, {}},
      {{}, TouchPhase::Ended, true, Destination::Layer, {}},
      {{}, TouchPhase::Moved, false, Destination::Nowhere, {}},
      {{}, TouchPhase::Ended, false, Destination::Nowhere, {}},
      // Live: the layer's; an end forgets it, also off the view (unseen there).
      {State::Live, TouchPhase::Moved, true, Destination::Layer, State::Live},
      {State::Live, TouchPhase::Ended, true, Destination::Layer, {}},
      {State::Live, TouchPhase::Moved, false, Destination::Nowhere, State::Live},
      {State::Live, TouchPhase::Ended, false, Destination::Nowhere, {}},
      // Claimed: its menu's; an end off the view lets the button go without its action.
      {State::Claimed, TouchPhase::Moved, true, Destination::MenuMove, State::Claimed},
      {State::Claimed, TouchPhase::Ended, true, Destination::MenuEnd, {}},
      {State::Claimed, TouchPhase::Moved, false, Destination::Nowhere, State::Claimed},
      {State::Claimed, TouchPhase::Ended, false, Destination::MenuCancel, {}},
      // Dropped: nothing goes anywhere up to its end, which forgets it.
      {State::Dropped, TouchPhase::Moved, true, Destination::Nowhere, State::Dropped},
      {State::Dropped, TouchPhase::Ended, true, Destination::Nowhere, {}},
      {State::Dropped, TouchPhase::Moved, false, Destination::Nowhere, State::Dropped},
      {State::Dropped, TouchPhase::Ended, false, Destination::Nowhere, {}},
  };
  engine::Menu menu;
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.before) + (c.phase == TouchPhase::Moved ? " moved" : " ended") +
                 (c.in_view ? " on the view" : " off the view"));
    TouchRouter router;
    hold(router, c.before, &menu);
    // This call changes the state as well as naming the destination. For a claimed touch that ends
    // off the view it returns MenuCancel with the menu, while the id is already forgotten. The
    // menu therefore has to be taken from the route, as the router no longer holds the touch.
    const TouchRouter::Route route = router.follow(c.phase, kId, c.in_view);
    EXPECT_EQ(route.to, c.to);
    const bool to_menu = c.to == Destination::MenuMove || c.to == Destination::MenuEnd ||
                         c.to == Destination::MenuCancel;
    // A menu is named just for the three menu destinations. A claimed touch that moves off the
    // view goes nowhere, so its route has a null menu even though the claim itself lasts.
    EXPECT_EQ(route.menu, to_menu ? &menu : nullptr);
    EXPECT_EQ(router.state(kId), c.after);
  }
}

// A drop acts on the touch and not just on the one phase. A live touch whose move is dropped
// becomes Dropped, and by the table above its later end then goes nowhere instead of reaching the
// layer. A dropped end forgets the id, since no phase of that touch is left to hold back.
TEST(TouchRouterTest, ADroppedBeganOrMoveOfATouchUnderWayDropsTheRestOfTheTouch) {
  struct Case {
    std::optional<State> before;
    TouchPhase phase;
    std::optional<State> after;
  };
  const Case cases[] = {
      {{}, TouchPhase::Began, State::Dropped},
      {{}, TouchPhase::Moved, {}},  // no touch under way: nothing to follow
      {{}, TouchPhase::Ended, {}},
      {State::Live, TouchPhase::Began, State::Dropped},
      {State::Live, TouchPhase::Moved, State::Dropped},
      {State::Live, TouchPhase::Ended, {}},
      {State::Claimed, TouchPhase::Began, State::Dropped},
      {State::Claimed, TouchPhase::Moved, State::Dropped},
      {State::Claimed, TouchPhase::Ended, {}},
      {State::Dropped, TouchPhase::Began, State::Dropped},
      {State::Dropped, TouchPhase::Moved, State::Dropped},
      {State::Dropped, TouchPhase::Ended, {}},
  };
  engine::Menu menu;
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.before) + " phase " + std::to_string(static_cast<int>(c.phase)));
    TouchRouter router;
    hold(router, c.before, &menu);
    router.drop(c.phase, kId);
    EXPECT_EQ(router.state(kId), c.after);
    // Holds for the rows that start out claimed as well: a drop takes the claim away along with
    // the phase.
    EXPECT_EQ(router.claimant(kId), nullptr);
  }
}

// Held touches are marked and not erased. Phases of an id that is not held go to the layer while
// in the view, so forgetting touch 1 here would let its later end reach the new scene; as Dropped
// it goes nowhere.
TEST(TouchRouterTest, AReplacedSceneDropsEveryTouchItHeld) {
  engine::Menu menu;
  TouchRouter router;
  router.begin(1, nullptr);
  router.begin(2, &menu);
  router.drop(TouchPhase::Began, 3);
  router.sceneReplaced();
  for (int id : {1, 2, 3}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(router.state(id), State::Dropped);
    EXPECT_EQ(router.claimant(id), nullptr);
  }
  // Touch 4 never began, and the replacement makes no entry for it.
  EXPECT_EQ(router.state(4), std::nullopt);
}

// Touch 1 falls back to Live and not to Dropped, so by the table above its remaining phases go to
// the layer. No pointer to the lost menu stays behind for them to be routed to.
TEST(TouchRouterTest, ADestroyedMenuLetsGoOfItsTouchesOnly) {
  engine::Menu gone, kept;
  TouchRouter router;
  router.begin(1, &gone);
  router.begin(2, &kept);
  router.begin(3, nullptr);
  router.forgetMenu(&gone);
  EXPECT_EQ(router.state(1), State::Live);
  EXPECT_EQ(router.claimant(1), nullptr);
  EXPECT_EQ(router.state(2), State::Claimed);
  EXPECT_EQ(router.claimant(2), &kept);
  EXPECT_EQ(router.state(3), State::Live);
}

TEST(TouchRouterTest, ClearForgetsHeldAndQueuedTouches) {
  TouchRouter router;
  router.begin(1, nullptr);
  router.queue(TouchPhase::Began, 2, {10, 10});
  router.clear();
  EXPECT_EQ(router.state(1), std::nullopt);
  bool asked = false;
  // The callback supplies the scene to deliver to; here it just notes whether it was called.
  router.deliver({100, 100}, [&asked]() -> engine::Scene* {
    asked = true;
    return nullptr;
  });
  EXPECT_FALSE(asked);  // nothing was left to deliver
  // The queued began was discarded and not applied, so touch 2 never came to be held.
  EXPECT_EQ(router.state(2), std::nullopt);
}

}  // namespace
