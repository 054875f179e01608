// The title's set-up, layout, sound state, entrances and pulse.

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/screens/title/title_world.h"

namespace {

// Positions and scales are float products, and moving nodes get theirs from an ease, so they are
// compared to within a thousandth instead of exactly.
constexpr float kTolerance = 1e-3f;

void expectAt(const engine::Node* node, engine::Point p) {
  EXPECT_NEAR(node->position().x, p.x, kTolerance) << node->name();
  EXPECT_NEAR(node->position().y, p.y, kTolerance) << node->name();
}

TEST(TitleSetup, LogsTheWindowAndLaysOutTheTableInOrderOnAnUnevenWindow) {
  // 1280/1024 is 1.25 and 600/768 is 0.78125. With unequal factors, swapped axes or a single
  // shared scale would fail the checks below.
  TitleWorld t({1280, 600});
  HelloWorld* title = t.title();
  ASSERT_NE(title, nullptr);
  const std::vector<std::string> logs = t.world().backend().logLines();
  // The min keeps the range inside the log when fewer than four lines were written; the comparison
  // then fails cleanly instead of reading past the end.
  const std::vector<std::string> first(logs.begin(),
                                       logs.begin() + std::min<size_t>(4, logs.size()));
  EXPECT_EQ(first, (std::vector<std::string>{"Width=1280.000000", "Height=600.000000",
                                             "scaleFactorx==1.250000", "scaleFactory==0.781250"}));
  EXPECT_FLOAT_EQ(title->scaleX, 1.25f);
  EXPECT_FLOAT_EQ(title->scaleY, 0.78125f);
  EXPECT_EQ(title->win_size, (engine::Size{1280, 600}));
  EXPECT_TRUE(title->isTouchEnabled());

  // The expected state of one child, with x and y in design units before scaling.
  struct Row {
    const engine::Node* node;
    const char* name;
    const char* image;  // null for the particle emitter
    float x, y;
  };
  // Rows stand in drawing order and give the places before the entrances run: art_ho is 1000 units
  // above its final height, and sound_btn is 1100 units left of its final x.
  const Row rows[] = {
      {title->bg_sprite, "bg_sprite", "main_screen_bg.png", 512, 384},
      {title->art_m, "art_m", "mainscreen_m.png", 367.219757f, 409.859406f},
      {title->art_ho, "art_ho", "mainscreen_ho.png", 369.165283f, 1404.91449f},
      {title->bg_particles, "bg_particles", nullptr, 512, 800},
      {title->char_sprite, "char_sprite", "main_char.png", 781.618774f, 257.134888f},
      {title->sound_btn, "sound_btn", "main_sound_btn.png", -1026.231789f, 74.416718f},
  };
  const auto& children = title->children();
  // The extra child is the play menu, which is checked separately after the loop because it is
  // scaled differently.
  ASSERT_EQ(children.size(), std::size(rows) + 1);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    ASSERT_NE(row.node, nullptr) << row.name;
    EXPECT_EQ(children[i].get(), row.node) << "drawing order of " << row.name;
    EXPECT_EQ(row.node->name(), row.name);
    // The design point is scaled per axis, so the background's (512, 384) is expected at (640,
    // 300).
    expectAt(row.node, t.design(row.x, row.y));
    EXPECT_FLOAT_EQ(row.node->scaleX(), 1.25f) << row.name;
    EXPECT_FLOAT_EQ(row.node->scaleY(), 0.78125f) << row.name;
    // The null image keeps the emitter away from the unchecked cast to Sprite; its type is checked
    // after the loop instead.
    if (row.image != nullptr) {
      EXPECT_EQ(static_cast<const engine::Sprite*>(row.node)->texture()->name, row.image);
    }
  }
  EXPECT_NE(dynamic_cast<const engine::ParticleSystem*>(title->bg_particles), nullptr);

  // The play button is scaled; its menu, placed above the top edge, is not.
  EXPECT_EQ(children.back().get(), title->play_menu);
  EXPECT_EQ(title->play_menu->item(), title->play_item);
  EXPECT_EQ(title->play_item->normalImage()->name, "main_play.png");
  expectAt(title->play_menu, t.design(760.704224f, 1309.015839f));
  EXPECT_FLOAT_EQ(title->play_menu->scaleX(), 1.0f);
  EXPECT_FLOAT_EQ(title->play_menu->scaleY(), 1.0f);
  // Only the item carries the window scale. If the menu carried it as well, the two would multiply
  // and the button would be 1.5625 times as wide.
  EXPECT_FLOAT_EQ(title->play_item->scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(title->play_item->scaleY(), 0.78125f);
  EXPECT_EQ(title->play_menu->name(), "play_menu");
  EXPECT_EQ(title->play_item->name(), "play_item");
}

// One setting of the switch with the music volume and button image that set-up must derive from
// it.
struct SoundState {
  int music;
  float volume;
  const char* image;
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const SoundState& s, std::ostream* os) {
  *os << "MUSIC=" << s.music;
}

class TitleSoundState : public ::testing::TestWithParam<SoundState> {};

TEST_P(TitleSoundState, SetUpAppliesTheSoundSwitchToVolumeAndImage) {
  // The helper stores the parameter in MUSIC before it runs the scene, so set-up already sees the
  // chosen state.
  TitleWorld t({1024, 768}, GetParam().music);
  const auto volumes = t.world().backend().eventsOf("audio", "setMusicVolume");
  // Set-up must send the volume exactly once, also when sound is off, where the value sent is 0.
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_FLOAT_EQ(volumes[0].value, GetParam().volume);
  EXPECT_EQ(t.title()->sound_btn->texture()->name, GetParam().image);
  // Set-up reads the switch without changing it, and it starts no music in either state.
  EXPECT_EQ(MUSIC, GetParam().music);
  EXPECT_TRUE(t.world().backend().eventsOf("audio", "playMusic").empty());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, TitleSoundState,
                         ::testing::Values(SoundState{1, 0.5f, "main_sound_btn.png"},
                                           SoundState{0, 0.0f, "main_sound_off_btn.png"}),
                         [](const auto& param_info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // state is spelled out as a word.
                           return std::string(param_info.param.music == 1 ? "SoundOn" : "SoundOff");
                         });

// Times are counted in frames of 1/60 s from the start of the scene, and each frames() call adds
// to those before it.
TEST(TitleTimeline, PictureAndSwitchEnterAt0_3sAndThePlayButtonAt1sWithTheBackEase) {
  TitleWorld t({1280, 600});
  HelloWorld* title = t.title();
  const engine::Point ho_start = t.design(369.165283f, 1404.91449f);
  const engine::Point sound_start = t.design(-1026.231789f, 74.416718f);
  const engine::Point play_start = t.design(760.704224f, 1309.015839f);

  t.world().frames(17);  // 0.283 s: nothing has started
  expectAt(title->art_ho, ho_start);
  expectAt(title->sound_btn, sound_start);
  // A node waiting for its entrance reports no running action, so the count tells waiting from
  // moving even where the position is unchanged.
  EXPECT_EQ(title->art_ho->runningActions(), 0u);
  EXPECT_EQ(title->sound_btn->runningActions(), 0u);

  t.world().frames(1);  // 0.3 s: both moves start
  EXPECT_EQ(title->art_ho->runningActions(), 1u);
  EXPECT_EQ(title->sound_btn->runningActions(), 1u);

  // The back in-out ease first pulls away from the target: up for the drop, left for the slide.
  t.world().frames(6);
  // Moving away from the target first is what tells this ease from a plain one, which would
  // already have brought both nodes closer.
  EXPECT_GT(title->art_ho->position().y, ho_start.y);
  EXPECT_LT(title->sound_btn->position().x, sound_start.x);

  // 18 + 6 + 35 makes 59 frames, the last one before the play button's start at frame 60.
  t.world().frames(35);  // 0.983 s: the play button still waits
  expectAt(title->play_menu, play_start);
  t.world().frames(1);  // 1.0 s
  EXPECT_EQ(title->play_menu->runningActions(), 1u);

  // Frame 78 is 60 frames after the start at frame 18, so both moves last one second. Each changes
  // one axis only: y for the picture, x for the switch.
  t.world().frames(18);  // 1.3 s: picture and switch have arrived
  expectAt(title->art_ho, t.design(369.165283f, 404.91449f));
  expectAt(title->sound_btn, t.design(73.768211f, 74.416718f));
  EXPECT_EQ(title->art_ho->runningActions(), 0u);

  t.world().frames(42);  // 2.0 s: the play button has arrived
  expectAt(title->play_menu, t.design(760.704224f, 309.015839f));
  EXPECT_EQ(title->play_menu->runningActions(), 0u);
  // Nothing else moved.
  expectAt(title->art_m, t.design(367.219757f, 409.859406f));
  expectAt(title->char_sprite, t.design(781.618774f, 257.134888f));
}

// The pulse runs on the item while the drop moves its menu, so the two never write to the same
// node.
TEST(TitleTimeline, PlayButtonPulsesBetweenItsScaleAndNineTenthsOfIt) {
  TitleWorld t({1280, 600});
  const engine::MenuItemImage* item = t.title()->play_item;
  EXPECT_EQ(item->runningActions(), 1u);
  // Frames are counted from the start of the scene, and the factor applies to the window scale of
  // each axis. Frame 90 is halfway through the dip, hence 0.95.
  struct Sample {
    int frame;
    float factor;
  };
  // The first second scales to the scale it already has; the second dips to 0.9.
  const Sample samples[] = {{30, 1.0f},  {60, 1.0f},  {90, 0.95f},
                            {120, 0.9f}, {180, 1.0f}, {240, 0.9f}};
  int now = 0;
  for (const Sample& s : samples) {
    // frames() advances by a number of frames, so the step is the difference from the last sample:
    // 30 four times, then 60 twice.
    t.world().frames(s.frame - now);
    now = s.frame;
    // At the bottom of the dip this expects 1.125 across and 0.703125 down, so the pulse keeps the
    // uneven window scale.
    EXPECT_NEAR(item->scaleX(), 1.25f * s.factor, kTolerance) << "frame " << s.frame;
    EXPECT_NEAR(item->scaleY(), 0.78125f * s.factor, kTolerance) << "frame " << s.frame;
  }
}

}  // namespace
