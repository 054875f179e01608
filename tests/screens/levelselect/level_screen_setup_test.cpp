// Set-up of the level select screen: the layout in its order, the log lines, page 0 on every
// new screen, and the padlock check.
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "tests/screens/levelselect/level_screen_world.h"

namespace levelselect_testing {
namespace {

// Starts the level select screen in a headless world and checks the state it opens in, then how
// its padlocks behave. A table in design units drives the layout check: every row is paired with
// the child at the same index and scaled per axis to window units. The other tests tap, advance
// simulated time and read the screen through the fixture's helpers. Those helpers go through
// screen_, so it has to point at the running screen before they are called.
struct Placed {
  const char* name;
  float x;
  float y;
};

// The layout table, in the order the nodes are added (later ones draw on top).
const std::vector<Placed> kLayout = {
    {"bg_sprite", 512, 384},       {"bg_particles", 512, 800},    {"title_sprite", 512, 590},
    {"level_cards[0]", 280, 320},  {"level_cards[1]", 750, 320},  {"level_cards[2]", 2024, 320},
    {"level_cards[3]", 2024, 320}, {"level_cards[4]", 2024, 320}, {"level_cards[5]", 2024, 320},
    {"level_cards[6]", 2024, 320}, {"level_cards[7]", 2024, 320}, {"level_cards[8]", 2024, 320},
    {"level_cards[9]", 2024, 320}, {"next_arrow", 950, 70},       {"prev_arrow", 70, 70},
    {"locks[0]", 750, 300},        {"locks[1]", 2024, 300},       {"locks[2]", 2024, 300},
    {"locks[3]", 2024, 300},       {"locks[4]", 2024, 300},       {"locks[5]", 2024, 300},
    {"locks[6]", 2024, 300},       {"locks[7]", 2024, 300},       {"locks[8]", 2024, 300},
    {"home_btn", 512, 70},
};

// The two axes scale differently here, 1280 / 1024 = 1.25 and 600 / 768 = 0.78125, so swapped
// factors or a single shared one would fail the checks.
class UnevenWindow : public LevelScreenTest {
 protected:
  UnevenWindow() : LevelScreenTest({1280, 600}) {}
};

TEST_F(UnevenWindow, BuildsTheLayoutTableInOrderPlacedAndScaledPerAxis) {
  Level_Screen* screen = start();
  ASSERT_NE(screen, nullptr);
  EXPECT_FLOAT_EQ(screen->scaleX, 1.25f);
  EXPECT_FLOAT_EQ(screen->scaleY, 600.0f / 768.0f);
  EXPECT_EQ(screen->win_size, (engine::Size{1280, 600}));
  EXPECT_EQ(screen->page, 0);

  // The sizes must match before the loop, because it indexes the children by table row.
  const auto& children = screen->children();
  ASSERT_EQ(children.size(), kLayout.size());
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    const engine::Node* node = children[i].get();
    SCOPED_TRACE(kLayout[i].name);
    EXPECT_EQ(node->name(), kLayout[i].name);
    // For example, next_arrow at design (950, 70) must stand at (1187.5, 54.6875).
    EXPECT_FLOAT_EQ(node->position().x, kLayout[i].x * 1.25f);
    EXPECT_FLOAT_EQ(node->position().y, kLayout[i].y * (600.0f / 768.0f));
    EXPECT_FLOAT_EQ(node->scaleX(), 1.25f);
    EXPECT_FLOAT_EQ(node->scaleY(), 600.0f / 768.0f);
    EXPECT_TRUE(node->isVisible());
  }
  // The fields point at those children.
  EXPECT_EQ(screen->level_cards[9], children[12].get());
  // Three nodes precede the ten cards, which take indices 3 to 12; the arrows take 13 and 14, so
  // the padlocks start at 15.
  EXPECT_EQ(screen->locks[0], children[15].get());
  EXPECT_EQ(screen->home_btn, children[24].get());
  EXPECT_EQ(screen->next_arrow->opacity(), 255);
  EXPECT_EQ(screen->prev_arrow->opacity(), 100);
  EXPECT_TRUE(screen->isTouchEnabled());
}

TEST_F(UnevenWindow, LogsTheWindowAndTheScaleFactorsAndEveryTouchEnd) {
  start();
  const std::vector<std::string> setup = world_.backend().logLines();
  const std::vector<std::string> expected = {"Width=1280.000000", "Height=600.000000",
                                             "scaleFactorx==1.250000", "scaleFactory==0.781250"};
  // Each line only has to appear somewhere in the log; order and extra lines don't matter.
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(setup.begin(), setup.end(), line), setup.end()) << line;
  }
  // Dropping the set-up lines lets the count below cover the tap alone.
  world_.backend().clearEvents();
  world_.tapScene({200, 500});  // the background: nothing answers
  const std::vector<std::string> lines = world_.backend().logLines();
  ASSERT_EQ(lines.size(), 1u);
  // The logged point is in window units; in design units it would be (160, 640).
  EXPECT_EQ(lines[0], "X==>200.000000,Y==500.000000");
  EXPECT_EQ(screen_->touch_point, (engine::Point{200, 500}));
  EXPECT_TRUE(effects().empty());
}

TEST_F(LevelScreenTest, ANewScreenAlwaysOpensOnPageZero) {
  start();
  world_.tapNode(screen_->next_arrow);
  world_.tapNode(screen_->next_arrow);
  world_.advance(0.6);
  ASSERT_EQ(screen_->page, 2);

  // Page 2 was asserted first, so page 0 below can't pass merely because the taps did nothing.
  world_.director().replaceScene(Level_Screen::scene());
  world_.advance(1.1);
  // The helpers must read the new screen, so the pointer is fetched again after the replacement.
  screen_ = static_cast<Level_Screen*>(world_.layer());
  EXPECT_EQ(screen_->page, 0);
  EXPECT_EQ(cardXs(),
            (std::vector<float>{280, 750, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024}));
  EXPECT_EQ(screen_->prev_arrow->opacity(), 100);
  EXPECT_EQ(screen_->next_arrow->opacity(), 255);
}

TEST_F(LevelScreenTest, PadlocksOfUnlockedLevelsVanishWithinATenthOfASecondAndStayGone) {
  LVL2_UNLOCK = 1;
  LVL3_UNLOCK = 1;
  LVL4_UNLOCK = 1;
  LVL5_UNLOCK = 2;  // only 1 counts as open
  start();
  // At sixty frames a second, five frames are about 0.083 s and the sixth reaches 0.1 s.
  world_.frames(5);
  EXPECT_TRUE(screen_->locks[0]->isVisible()) << "the first check runs 0.1 s in";
  world_.frames(1);
  for (int level = 2; level <= 10; ++level) {
    EXPECT_EQ(screen_->locks[level - 2]->isVisible(), level > 4) << "level " << level;
  }

  // The check never shows a padlock again, and picks up a level opened meanwhile.
  LVL2_UNLOCK = 0;
  // Level 7's padlock is locks[5], since level 1 has none and the index is the level less 2. Level
  // 5 still holds 2, so locks[3] stays visible.
  LVL7_UNLOCK = 1;
  world_.advance(0.1);
  EXPECT_FALSE(screen_->locks[0]->isVisible());
  EXPECT_FALSE(screen_->locks[5]->isVisible());
  EXPECT_TRUE(screen_->locks[3]->isVisible());
}

TEST_F(LevelScreenTest, PadlocksTravelWithTheirCards) {
  LVL2_UNLOCK = 1;
  start();
  world_.tapNode(screen_->next_arrow);
  world_.tapNode(screen_->next_arrow);
  world_.advance(0.6);
  ASSERT_EQ(screen_->page, 2);
  // Levels 3 and 4 have passed, 5 and 6 are shown, the rest wait on the right.
  for (int level = 2; level <= 10; ++level) {
    SCOPED_TRACE(level);
    const engine::Node* card = screen_->level_cards[level - 1];
    const engine::Node* lock = screen_->locks[level - 2];
    EXPECT_FLOAT_EQ(designX(lock), designX(card));
    EXPECT_FLOAT_EQ(designY(card), 320);
    EXPECT_FLOAT_EQ(designY(lock), 300);
    // Level 2's padlock is hidden but must still have moved with its card to -1024.
    EXPECT_EQ(lock->isVisible(), level != 2);
  }
  EXPECT_EQ(cardXs(),
            (std::vector<float>{-1024, -1024, -1024, -1024, 280, 750, 2024, 2024, 2024, 2024}));
}

}  // namespace
}  // namespace levelselect_testing
