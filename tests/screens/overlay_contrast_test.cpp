// Text on the overlays reads well: the replay host plays to the level complete and game over
// overlays with the generated pack and draws them offscreen; in each text's box the text and
// its background stand at least 4.5:1 apart.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <string>
#include <vector>

#include "tests/support/replay_runner.h"
#include "tests/support/sdl/sdl_test_support.h"
#include "tests/support/trace_json.h"
#include "tools/contrast/contrast.h"

namespace {

constexpr double kTextFloor = 4.5;
constexpr int kWindowHeight = 768;

// Taps through the title and level select into level 1, as the screenshot scripts do.
const char* const kIntoLevel1 =
    "wait 2.2\ntap-design 760 309\nwait 1.6\ntap-design 280 320\nwait 1.6\n";

// Level 1's ten hiding places, in order.
const char* const kAllFinds =
    "tap-design 993 366\nwait 0.3\ntap-design 123 649\nwait 0.3\ntap-design 903 387\nwait 0.3\n"
    "tap-design 443 670\nwait 0.3\ntap-design 129 398\nwait 0.3\ntap-design 112 213\nwait 0.3\n"
    "tap-design 79 536\nwait 0.3\ntap-design 181 500\nwait 0.3\ntap-design 900 299\nwait 0.3\n"
    "tap-design 244 289\nwait 2.0\n";

// Five misses: the score falls to -25.
const char* const kFiveMisses =
    "tap-design 512 384\nwait 0.3\ntap-design 600 450\nwait 0.3\ntap-design 520 300\nwait 0.3\n"
    "tap-design 650 380\nwait 0.3\ntap-design 560 420\nwait 1.5\n";

struct Overlay {
  testing_world::Json dump;
  SDL_Surface* shot = nullptr;
};

// Runs `script`, then dumps the scene and draws it; the dump and the picture.
Overlay play(const sdl_tests::TempDir& dir, const std::string& script) {
  const std::string shot = dir.file("shot.png");
  const testing_world::ReplayRun run =
      testing_world::runReplay(script + "dump\nscreenshot " + shot + "\n");
  Overlay overlay;
  if (run.status != 0) return overlay;
  const testing_world::TraceLines trace = testing_world::readTrace(run.out);
  if (const auto dumps = trace.of("dump"); !dumps.empty()) overlay.dump = *dumps.back();
  overlay.shot = IMG_Load(shot.c_str());
  return overlay;
}

// The middle of a node's box in screenshot pixels (origin top left): `wide` and `high` of its
// width and height around its centre, where a caption or a number sits.
SDL_Rect middleOf(const testing_world::Json& node, double wide, double high) {
  const testing_world::Json& box = node.at("box");
  const double x = box.at(0), y = box.at(1), w = box.at(2), h = box.at(3);
  const double cx = x + w / 2, cy = kWindowHeight - (y + h / 2);
  return {static_cast<int>(cx - w * wide / 2), static_cast<int>(cy - h * high / 2),
          static_cast<int>(w * wide), static_cast<int>(h * high)};
}

struct TextSpot {
  const char* node;
  double wide, high;  // the part of the node's box the text fills
};

void expectReadable(const Overlay& overlay, const std::vector<TextSpot>& spots) {
  ASSERT_NE(overlay.shot, nullptr);
  for (const TextSpot& spot : spots) {
    const testing_world::Json* node = testing_world::findDumpNode(overlay.dump, spot.node);
    ASSERT_NE(node, nullptr) << spot.node;
    const contrast::Measure m =
        contrast::measure(overlay.shot, middleOf(*node, spot.wide, spot.high));
    ASSERT_TRUE(m.ok) << spot.node;
    EXPECT_GE(m.ratio, kTextFloor)
        << spot.node << ": " << contrast::hex(m.text) << " on " << contrast::hex(m.background);
  }
}

// Numbers fill the middle of their label's box; a caption the middle band of its button.
constexpr double kNumberWide = 0.8, kNumberHigh = 0.5;
constexpr double kCaptionWide = 0.6, kCaptionHigh = 0.2;

TEST(OverlayContrast, LevelCompleteNumbersAndButtonsRead) {
  sdl_tests::TempDir dir;
  const Overlay overlay = play(dir, std::string(kIntoLevel1) + kAllFinds);
  expectReadable(overlay, {{"score_label", kNumberWide, kNumberHigh},
                           {"best_score_label", kNumberWide, kNumberHigh},
                           {"lc_home_item", kCaptionWide, kCaptionHigh},
                           {"lc_restart_item", kCaptionWide, kCaptionHigh},
                           {"lc_next_item", kCaptionWide, kCaptionHigh}});
  SDL_FreeSurface(overlay.shot);
}

TEST(OverlayContrast, GameOverButtonsRead) {
  sdl_tests::TempDir dir;
  const Overlay overlay = play(dir, std::string(kIntoLevel1) + kFiveMisses);
  expectReadable(overlay, {{"go_home_item", kCaptionWide, kCaptionHigh},
                           {"go_restart_item", kCaptionWide, kCaptionHigh}});
  SDL_FreeSurface(overlay.shot);
}

TEST(OverlayContrast, PauseButtonsRead) {
  sdl_tests::TempDir dir;
  const Overlay overlay = play(dir, std::string(kIntoLevel1) + "tap-design 973 38\nwait 0.5\n");
  expectReadable(overlay, {{"pause_play_item", kCaptionWide, kCaptionHigh},
                           {"pause_home_item", kCaptionWide, kCaptionHigh},
                           {"pause_restart_item", kCaptionWide, kCaptionHigh}});
  SDL_FreeSurface(overlay.shot);
}

TEST(OverlayContrast, MeasureTellsTextFromItsBackground) {
  // A 40 x 20 well of (36, 22, 60) with a 10 x 6 block of yellow: 15.58:1 by the formula.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 36, 22, 60, 255));
  SDL_Rect block{5, 5, 10, 6};
  SDL_FillRect(s, &block, SDL_MapRGBA(s->format, 255, 255, 0, 255));
  const contrast::Measure m = contrast::measure(s, {0, 0, 40, 20});
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(contrast::hex(m.background), "#24163c");
  EXPECT_EQ(contrast::hex(m.text), "#ffff00");
  EXPECT_NEAR(m.ratio, 15.58, 0.01);
  EXPECT_NEAR(contrast::ratio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_FALSE(contrast::measure(s, {20, 12, 10, 5}).ok);  // one colour only
  SDL_FreeSurface(s);
}

}  // namespace
