// Generates the placeholder asset pack: every image, particle file, sound and setting the
// game names, written reproducibly (the same bytes on every run) into the folder given as
// the only argument.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screens/level/level_catalogue.h"
#include "screens/pack_manifest.h"
#include "tools/assetgen/colour_reduction.h"
#include "tools/assetgen/files.h"
#include "tools/assetgen/hiding_places.h"
#include "tools/assetgen/particles.h"
#include "tools/assetgen/scene_art.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/text.h"
#include "tools/assetgen/ui_art.h"

using namespace assetgen;

namespace {

// Font names the game asks for, mapped to faces from Debian's font packages. The first
// listed file that exists wins; "*" is the face for any other name.
const char* const kFontMap =
    "# font name = font file (absolute, or relative to this folder); first existing file wins\n"
    "Marker Felt = /usr/share/fonts/truetype/yusei-magic/YuseiMagic-Regular.ttf\n"
    "Marker Felt = /usr/share/fonts/truetype/kristi/Kristi.ttf\n"
    "SnowForSanta = /usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf\n"
    "SnowForSanta = /usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf\n"
    "* = /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\n"
    "* = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n";

// Caption buttons are dark enough for their white captions to read at 4.5:1 or more.
const Rgba kRedButton{190, 50, 40, 255};

// Full-screen pictures and level cards are painted in a palette of this many colours, so that
// they store as indexed PNG (a third of their full-colour size and less).
constexpr int kPictureColours = 256;

void writeTitleScreen(PackWriter& out, TextPainter& text) {
  out.png("main_screen_bg.png", reduceColours(titleBackground(), kPictureColours));
  out.png("mainscreen_m.png", titlePlate());
  out.png("mainscreen_ho.png", titleWords(text));
  out.png("main_char.png", titleCharacter());
  out.png("main_play.png", textButton(text, 240, 100, "PLAY", kRedButton));
  out.png("main_sound_btn.png", roundIconButton(110, Rgba{60, 170, 90, 255}, "speaker"));
  out.png("main_sound_off_btn.png", roundIconButton(110, Rgba{130, 130, 140, 255}, "speaker_off"));
}

void writeLevelSelect(PackWriter& out, TextPainter& text) {
  out.png("level_screen_bg.png", reduceColours(levelSelectBackground(), kPictureColours));
  out.png("level_screen_text.png", levelSelectTitle(text));
  out.png("level_screen_next.png", roundIconButton(110, Rgba{240, 150, 40, 255}, "next"));
  out.png("level_screen_prev.png", roundIconButton(110, Rgba{240, 150, 40, 255}, "prev"));
  out.png("level_screen_home.png", roundIconButton(110, Rgba{90, 120, 220, 255}, "home"));
  out.png("lock.png", padlock());
}

void writeLevels(PackWriter& out, TextPainter& text) {
  // The pictures are the slow part; each has its own seeded generator, so painting them in
  // parallel gives the same pixels as painting them one by one.
  // The cards are thumbnails of the full-colour pictures.
  std::vector<Canvas> pictures(kLevels);
  std::vector<Canvas> reduced(kLevels);
  std::vector<std::thread> painters;
  for (int level = 1; level <= kLevels; ++level) {
    painters.emplace_back([level, &pictures, &reduced] {
      pictures[level - 1] = levelPicture(level, levelObjects(level), hidingPlaces(level));
      reduced[level - 1] = reduceColours(pictures[level - 1], kPictureColours);
    });
  }
  for (std::thread& painter : painters) painter.join();
  for (int level = 1; level <= kLevels; ++level) {
    // File names come from the level catalogue, as the game asks for them.
    const screens::LevelSpec& spec = screens::levelSpec(level);
    const LevelObjects objects = levelObjects(level);
    const Canvas& picture = pictures[level - 1];
    out.png(spec.bg_image, reduced[level - 1]);
    out.png(screens::levelCardImageName(level),
            reduceColours(levelCard(text, picture, level), kPictureColours));
    for (int k = 1; k <= kObjectsPerLevel; ++k) {
      out.png(screens::hiddenImageName(spec, k), hiddenObject(objects, k - 1));
      out.png(screens::barImageName(spec, k), barIcon(objects, k - 1));
    }
  }
}

void writeLevelHud(PackWriter& out, TextPainter& text) {
  out.png("obj_frame.png", objectBarFrame(text));
  out.png("hint_btn.png", hintButton(text));
  out.png("level_sound_btn.png", roundIconButton(64, Rgba{60, 170, 90, 255}, "speaker"));
  out.png("level_sound_off_btn.png", roundIconButton(64, Rgba{130, 130, 140, 255}, "speaker_off"));
  out.png("pause_btn.png", roundIconButton(64, Rgba{90, 120, 220, 255}, "pause"));
}

void writeOverlays(PackWriter& out, TextPainter& text) {
  out.png("tranceparant.png", shade());
  out.png("pause_frame.png", overlayFrame(text, 640, 400, "Paused"));
  out.png("lc_frame.png", levelCompleteFrame(text));
  out.png("go_frame.png", gameOverFrame(text));
  out.png("play_btn.png", textButton(text, 170, 90, "Resume", Rgba{30, 120, 60, 255}));
  out.png("level_btn.png", textButton(text, 170, 90, "Levels", Rgba{50, 80, 190, 255}));
  out.png("reset_btn.png", textButton(text, 170, 90, "Restart", Rgba{180, 85, 10, 255}));
  out.png("next_btn.png", textButton(text, 170, 90, "Next", kRedButton));
  for (int i = 1; i <= 3; ++i) {
    const int size = i == 2 ? 140 : 120;  // the middle star stands higher and larger
    out.png("star_" + std::to_string(i) + ".png", starImage(size, false));
    out.png("star_" + std::to_string(i) + "f.png", starImage(size, true));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "assetgen: SDL start-up failed: %s\n", SDL_GetError());
    return 1;
  }
  PackWriter out(argv[1]);
  {
    TextPainter text;
    writeTitleScreen(out, text);
    writeLevelSelect(out, text);
    writeLevels(out, text);
    writeLevelHud(out, text);
    writeOverlays(out, text);
  }
  out.png(kParticleTexture, particleDot());
  out.text("bg_particle.plist", backgroundParticles());
  out.text("small_obj.plist", findBurst());
  out.text("hint_position.plist", hintMarker());
  bool sounds_ok = true;
  for (const Sound& sound : makeSounds()) {
    if (sound.bytes.empty()) {
      std::fprintf(stderr, "assetgen: cannot encode %s\n", sound.name.c_str());
      sounds_ok = false;
      continue;
    }
    out.bytes(sound.name, sound.bytes);
  }
  out.text("fonts.txt", kFontMap);
  // The game's settings: the advertising unit identifier that levels 1, 3, 6 and 9 hand to
  // the open-URL service. A neutral placeholder; a real pack sets its own.
  out.text("settings.txt",
           "# key=value settings read by the game\nad_unit_id=placeholder-ad-unit\n");
  SDL_Quit();
  // Every file the game names must be in the pack, or a fresh clone would not play.
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (!out.wrote(file.name)) {
      std::fprintf(stderr, "assetgen: the game names %s but nothing was written for it\n",
                   file.name.c_str());
      return 1;
    }
  }
  if (!out.ok() || !sounds_ok) return 1;
  std::printf("assetgen: wrote %d files to %s\n", out.written(), argv[1]);
  return 0;
}
