// The player looking away: only a focus loss that lasts past the grace time counts, and the
// focus coming back ends it at once.
#include <gtest/gtest.h>

#include "hosts/desktop/focus_away.h"

namespace {

SDL_Event focusEvent(Uint8 what, Uint32 window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window;
  event.window.event = what;
  return event;
}

TEST(FocusAway, AwayOnlyAfterTheGraceTimeUntilTheFocusComesBack) {
  desktop::FocusAway focus;
  EXPECT_FALSE(focus.away(100));  // never lost: never away
  EXPECT_LT(focus.secondsUntilAway(100), 0);
  focus.handle(focusEvent(SDL_WINDOWEVENT_FOCUS_LOST, 7), 7, 10.0);
  EXPECT_FALSE(focus.away(10.3));
  EXPECT_NEAR(focus.secondsUntilAway(10.2), 0.3, 1e-9);
  // Another loss while away already does not start the grace time again.
  focus.lost(10.4);
  EXPECT_TRUE(focus.away(10.5));
  EXPECT_LT(focus.secondsUntilAway(10.5), 0);
  EXPECT_TRUE(focus.away(500));
  focus.handle(focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 7), 7, 500);
  EXPECT_FALSE(focus.away(500));

  // A notification taking the focus for a moment: back before the grace time ends.
  focus.lost(600);
  focus.gained();
  EXPECT_FALSE(focus.away(601));
  // Another window's focus is not this one's.
  focus.handle(focusEvent(SDL_WINDOWEVENT_FOCUS_LOST, 8), 7, 700);
  EXPECT_FALSE(focus.away(701));
}

}  // namespace
