/*
 * Describes the level's state and node pointers once, as a table of named fields.
 * LevelScene::describe reads the table through levelFields() for dumps, while levelBuilder() joins
 * it with the level's scale factors to create nodes in those same fields. Two entries are computed
 * by the functions here, because the level number lives in the spec and the ended flag is private.
 */
#include "screens/level/level_fields.h"

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/level/level_scene.h"

namespace screens {

namespace {

using Self = LevelScene;

int levelNumber(const Self& level) {
  return level.spec().level_number;
}

// Turns the flag into 0 or 1. It follows level_ended_, not end_, so a dump taken in the half
// second between the deciding tap and its overlay still shows 0.
int levelEnded(const Self& level) {
  return level.levelEnded() ? 1 : 0;
}

// A field missing from this table is absent from dumps, so a new member of LevelScene needs its
// own row.
constexpr Field<Self> kFields[] = {
    computedField<Self, levelNumber>("level_number"),
    SCREEN_FIELD(Self, time_left),
    SCREEN_FIELD(Self, time_sec),
    SCREEN_FIELD(Self, time_min),
    SCREEN_FIELD(Self, score),
    SCREEN_FIELD(Self, found_count),
    SCREEN_FIELD(Self, bar_tapped),
    SCREEN_FIELD(Self, touch_point),
    SCREEN_FIELD(Self, win_size),
    SCREEN_FIELD(Self, scaleX),
    SCREEN_FIELD(Self, scaleY),
    computedField<Self, levelEnded>("level_ended"),
    SCREEN_FIELD(Self, found),
    SCREEN_FIELD(Self, active),
    // The fixed layout, the latest find and hint effects and floating labels.
    SCREEN_FIELD(Self, bg_sprite),
    SCREEN_FIELD(Self, bar_frame),
    SCREEN_FIELD(Self, hint_btn),
    SCREEN_FIELD(Self, pause_btn),
    SCREEN_FIELD(Self, sound_btn),
    SCREEN_FIELD(Self, bar_objects),
    SCREEN_FIELD(Self, hidden_objects),
    SCREEN_FIELD(Self, timer_label),
    SCREEN_FIELD(Self, score_label),
    SCREEN_FIELD(Self, plus_label),
    SCREEN_FIELD(Self, minus_label),
    SCREEN_FIELD(Self, find_burst),
    SCREEN_FIELD(Self, find_trail),
    SCREEN_FIELD(Self, hint_marker),
    // The pause overlay.
    SCREEN_FIELD(Self, pause_shade),
    SCREEN_FIELD(Self, pause_frame),
    SCREEN_FIELD(Self, pause_home_item),
    SCREEN_FIELD(Self, pause_home_menu),
    SCREEN_FIELD(Self, pause_restart_item),
    SCREEN_FIELD(Self, pause_restart_menu),
    SCREEN_FIELD(Self, pause_play_item),
    SCREEN_FIELD(Self, pause_play_menu),
    // The level-complete overlay.
    SCREEN_FIELD(Self, lc_shade),
    SCREEN_FIELD(Self, lc_frame),
    SCREEN_FIELD(Self, best_score_label),
    SCREEN_FIELD(Self, filled_stars),
    SCREEN_FIELD(Self, star_outlines),
    SCREEN_FIELD(Self, lc_home_item),
    SCREEN_FIELD(Self, lc_home_menu),
    SCREEN_FIELD(Self, lc_restart_item),
    SCREEN_FIELD(Self, lc_restart_menu),
    SCREEN_FIELD(Self, lc_next_item),
    SCREEN_FIELD(Self, lc_next_menu),
    // The game-over overlay.
    SCREEN_FIELD(Self, go_shade),
    SCREEN_FIELD(Self, go_frame),
    SCREEN_FIELD(Self, go_home_item),
    SCREEN_FIELD(Self, go_home_menu),
    SCREEN_FIELD(Self, go_restart_item),
    SCREEN_FIELD(Self, go_restart_menu),
};

}  // namespace

std::span<const Field<LevelScene>> levelFields() {
  return kFields;
}

// Reads scaleX and scaleY at the call. They are 0 until init() has measured the window, so init()
// sets both before it asks for a builder.
ScreenBuilder<LevelScene> levelBuilder(LevelScene& level) {
  return {level, kFields, {level.scaleX, level.scaleY}};
}

}  // namespace screens
