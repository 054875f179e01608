/*
 * Builds the list of files the game expects, each with its screen, role and size rules, and
 * answers queries from it. The list is made on the first request by walking the screens in turn
 * through a small chained builder; the entries for cards, pictures and hidden objects come from
 * loops over the levels and the catalogue. Lookups by kind filter that one shared list. Many size
 * rules are worked out from where nodes stand, so moving a node in a layout means revisiting its
 * rule and role text here.
 */
#include "screens/pack_manifest.h"

#include <cstdio>

#include "screens/design_space.h"
#include "screens/level/ad_settings.h"
#include "screens/level/level_catalogue.h"

namespace screens {

namespace {

using Kind = PackFileKind;
using Rule = SizeRule::Kind;

// The design space: one image pixel per design unit at scale 1.
constexpr int kDesignWidth = static_cast<int>(kDesignSize.width);
constexpr int kDesignHeight = static_cast<int>(kDesignSize.height);

SizeRule fillsScreen() {
  return {Rule::Exact, kDesignWidth, kDesignHeight, "",
          "fills the 1024x768 design space (4:3), drawn at its pixel size"};
}

SizeRule sameAs(std::string other, std::string why) {
  return {Rule::SameAs, 0, 0, std::move(other), std::move(why)};
}

SizeRule atMost(int w, int h, std::string why) {
  return {Rule::AtMost, w, h, "", std::move(why)};
}

// Appends files to a manifest it refers to but does not own. The screen name sticks: a file is
// listed under the latest screen() call, so that call has to come first.
class Builder {
 public:
  explicit Builder(PackManifest& m) : m_(m) {}
  Builder& screen(std::string name) {
    screen_ = std::move(name);
    return *this;
  }
  Builder& add(std::string name, Kind kind, std::string role, std::vector<SizeRule> rules = {}) {
    m_.files.push_back({std::move(name), kind, screen_, std::move(role), std::move(rules)});
    return *this;
  }
  Builder& image(std::string name, std::string role, std::vector<SizeRule> rules = {}) {
    return add(std::move(name), Kind::Image, std::move(role), std::move(rules));
  }

 private:
  PackManifest& m_;
  std::string screen_;
};

// A hidden object or a bar icon: cropped to what it shows.
SizeRule croppedToContent() {
  // The two zeros are unused sides; the share at the end is what counts. At 25 percent, a 100 × 80
  // image needs a visible box of at least 2000 pixels.
  return {Rule::Content,
          0,
          0,
          "",
          "taps hit the whole image, centred on the object's point: crop it to the object",
          kMinContentPercent};
}

SizeRule hiddenObjectSize() {
  char why[160];
  std::snprintf(why, sizeof why,
                "a hidden object is at most 1/%d of the level's width and height: a larger one "
                "covers the picture's edge",
                kHiddenObjectShareOfLevel);
  // Integer division rounds down: 1024 / 6 gives 170 and 768 / 6 gives 128. atMost takes the text
  // as a string, so the local buffer may go out of scope.
  return atMost(kDesignWidth / kHiddenObjectShareOfLevel, kDesignHeight / kHiddenObjectShareOfLevel,
                why);
}

// Overlay buttons stand 200 design units apart (x 312, 512, 712), so none may be wider.
const SizeRule kOverlayButton = atMost(200, 0, "overlay buttons stand 200 apart (x 312, 512, 712)");
// The sound and pause buttons stand 77 apart at y 38: wider ones overlap, taller ones reach
// below the screen.
const char* const kHudButtonWhy = "sound and pause stand 77 apart (x 896, 973) at y 38";

PackManifest build() {
  PackManifest m;
  Builder b(m);

  // Files are kept in the order of these calls, which is also the order packFileNames returns.
  b.screen("game").add(kBackgroundMusic, Kind::Music, "background music, looped from launch");
  b.add(kButtonClick, Kind::Effect, "click of every button");
  b.add(kSettingsFile, Kind::Settings, "game settings (key=value lines)");

  b.screen("title")
      .image("main_screen_bg.png", "title background", {fillsScreen()})
      .image("mainscreen_m.png", "title art plate, centred at (367, 410)")
      .image("mainscreen_ho.png", "title words, drop in to (369, 405)")
      .image("main_char.png", "character, centred at (782, 257)")
      .image("main_play.png", "play button, drops in to (761, 309) and pulses to 0.9")
      .image("main_sound_btn.png", "sound switch (on), slides in to (74, 74)")
      .image("main_sound_off_btn.png", "sound switch (off)",
             {sameAs("main_sound_btn.png", "the switch swaps images in one rectangle")})
      .add(kBackgroundParticles, Kind::Particles, "background particles, emitted from (512, 800)");

  // This screen also shows the background particles and plays the button click, but those have
  // their entries under the title and the game.
  b.screen("level select")
      .image("level_screen_bg.png", "level select background", {fillsScreen()})
      .image("level_screen_text.png", "level select title, centred at (512, 590)")
      .image("level_screen_next.png", "next page arrow at (950, 70)")
      .image("level_screen_prev.png", "previous page arrow at (70, 70)")
      .image("level_screen_home.png", "home button at (512, 70)")
      .image("lock.png", "padlock over a locked card, 20 below its centre")
      .add("Scroll.mp3", Kind::Effect, "opening a level");
  for (int level = 1; level <= kLevelCount; ++level) {
    char role[48];
    std::snprintf(role, sizeof role, "card of level %d", level);
    // The limit is the distance between the slots, 750 - 280 = 470: two cards of that width just
    // touch. The height is left free.
    b.image(levelCardImageName(level), role,
            {atMost(470, 0, "the two cards of a page stand 470 apart (x 280, 750)")});
  }

  // The limits follow from the centres. A frame 150 high at y 75 covers 0 to 150; a hint button at
  // y 44 reaches the bottom edge at height 88; a button at y 38 does so at 76, which also stays
  // under the 77 between sound and pause.
  b.screen("level")
      .image("obj_frame.png", "object bar frame at (512, 75); its box is the bar's tap area",
             {{Rule::AtLeast, kDesignWidth, 150, "",
               "spans the bottom HUD: the full width, from the bottom edge up"}})
      .image("hint_btn.png", "hint button at (111, 44)", {atMost(0, 88, "stays on screen")})
      .image("level_sound_btn.png", "sound button (on) at (896, 38)",
             {atMost(76, 76, kHudButtonWhy)})
      .image("level_sound_off_btn.png", "sound button (off)",
             {sameAs("level_sound_btn.png", "the button swaps images in one rectangle")})
      .image("pause_btn.png", "pause button at (973, 38)", {atMost(76, 76, kHudButtonWhy)})
      .add("small_obj.plist", Kind::Particles, "burst at the bar icon on a find")
      .add(kMarkerParticles, Kind::Particles, "spark of a find and the hint marker")
      .add("Tap_correct.mp3", Kind::Effect, "a find")
      .add("Tap_Incorrect.mp3", Kind::Effect, "a wrong tap")
      .add("Hint.mp3", Kind::Effect, "the hint button");
  for (const LevelSpec& spec : levelCatalogue()) {
    char role[64];
    std::snprintf(role, sizeof role, "picture of level %d", spec.level_number);
    b.image(spec.bg_image, role, {fillsScreen()});
    for (int k = 1; k <= kObjectsPerLevel; ++k) {
      const engine::Point at = spec.hidden_positions[k - 1];
      // The role buffer is reused for each entry; image() takes it as a std::string, so the text
      // is copied before the next snprintf overwrites it.
      std::snprintf(role, sizeof role, "level %d object %d, hidden at (%g, %g)", spec.level_number,
                    k, static_cast<double>(at.x), static_cast<double>(at.y));
      b.image(hiddenImageName(spec, k), role, {hiddenObjectSize(), croppedToContent()});
      std::snprintf(role, sizeof role, "level %d object %d in the bar at (515, 60)",
                    spec.level_number, k);
      // The bar icon is centred at y 60, so at 120 high its lower edge meets y 0.
      b.image(barImageName(spec, k), role,
              {atMost(0, 120, "fits the bar's slot"), croppedToContent()});
    }
  }

  b.screen("overlays")
      .image(kOverlayShade, "shade behind every overlay", {fillsScreen()})
      .image("pause_frame.png", "pause frame at (512, 335)")
      .image("play_btn.png", "resume button at (512, 300)", {kOverlayButton})
      .image(kHomeButtonImage, "level select button", {kOverlayButton})
      .image(kRestartButtonImage, "restart button", {kOverlayButton})
      .image("next_btn.png", "next level button at (712, 320)", {kOverlayButton})
      .image("lc_frame.png",
             "level complete frame at (512, 384); score number at (590, 180), best at (635, 105)")
      .image("go_frame.png", "game over frame at (512, 335)")
      .add("Level complete.mp3", Kind::Effect, "the level complete overlay")
      .add("Level fail.mp3", Kind::Effect, "the game over overlay");
  const char* const star_at[] = {"(350, 460)", "(512, 510)", "(674, 460)"};
  for (int i = 1; i <= 3; ++i) {
    // For i = 2 this lists star_2.png at (512, 510), then star_2f.png with a rule that ties its
    // size to star_2.png.
    const std::string outline = "star_" + std::to_string(i) + ".png";
    b.image(outline, std::string("star outline at ") + star_at[i - 1]);
    b.image("star_" + std::to_string(i) + "f.png", "awarded star, grows over its outline",
            {sameAs(outline, "the filled star covers its outline")});
  }

  m.fonts = {kHudFont, kFloatingFont};
  m.setting_keys = {kAdUnitIdKey};
  return m;
}

}  // namespace

const PackManifest& packManifest() {
  // Initialised on the first call, and once even if several threads call together; later calls
  // return the same object.
  static const PackManifest manifest = build();
  return manifest;
}

std::vector<std::string> packFileNames(PackFileKind kind) {
  std::vector<std::string> names;
  for (const PackFile& file : packManifest().files) {
    if (file.kind == kind) names.push_back(file.name);
  }
  return names;
}

std::string levelCardImageName(int level) {
  // A 32-bit int takes at most 11 characters, which makes 27 plus the terminator, so the buffer
  // holds out-of-range numbers too.
  char name[32];
  std::snprintf(name, sizeof name, "level%d_screen.png", level);
  return name;
}

}  // namespace screens
