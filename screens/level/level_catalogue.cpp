/*
 * Holds the level table as compile-time constants and gives access to its rows and image names.
 * Each row states its pictures, object positions and two special settings, while row derives the
 * remaining flags from the level number. Lookups return references into the static table, so they
 * stay valid for the whole run and nobody has to free them.
 */
#include "screens/level/level_catalogue.h"

#include <cstdio>

namespace screens {
namespace {

using P = engine::Point;

// Rows that differ only in their number share the naming and flags built here.
constexpr LevelSpec row(int n, const char* bg, const char* bar, const char* hidden,
                        std::array<P, kObjectsPerLevel> positions, bool ad, int last_opacity) {
  // The patterns are stored as given, not built from n, so a row's number and the numbers inside
  // its file names must be kept in step by hand. The strings are literals, so the stored pointers
  // stay valid.
  LevelSpec s;
  s.level_number = n;
  s.bg_image = bg;
  s.bar_image_pattern = bar;
  s.hidden_image_pattern = hidden;
  s.hidden_positions = positions;
  s.ad_request = ad;
  s.last_object_opacity = last_opacity;
  // Levels 2 to 9 earn a hint when completed; the first and last do not.
  s.bonus_hint = n >= 2 && n <= 9;
  // True for levels 1 to 9. Since it depends on kLevelCount, adding a level changes the flag for
  // the former last one.
  s.has_next_level = n < kLevelCount;
  return s;
}

// clang-format off
constexpr std::array<LevelSpec, kLevelCount> kCatalogue = {{
    row(1, "BG1.png", "level_1_small_obj_%d.png", "level_1_big_obj_%d.png",
        {{{993, 366}, {123, 649}, {903, 387}, {443, 670}, {129, 398},
          {112, 213}, {79, 536}, {181, 500}, {900, 299}, {244, 289}}},
        true, 255),
    row(2, "BG2.png", "level_2_small_obj_%d.png", "level_2_big_obj_%d.png",
        {{{563, 277}, {797, 368}, {27, 549}, {287, 440}, {482, 390},
          {138, 620}, {213, 625}, {874, 283}, {193, 417}, {396, 654}}},
        false, 255),
    row(3, "BG3.png", "level_3_small_obj_%d.png", "level_3_big_obj_%d.png",
        {{{560, 249}, {480, 352}, {426, 460}, {415, 663}, {36, 220},
          {236, 631}, {903, 494}, {33, 416}, {238, 452}, {675, 209}}},
        true, 255),
    row(4, "BG4.png", "level_4_small_obj_%d.png", "level_4_big_obj_%d.png",
        {{{970, 305}, {878, 667}, {369, 577}, {39, 329}, {244, 352},
          {895, 420}, {569, 260}, {512, 615}, {448, 330}, {94, 676}}},
        false, 255),
    row(5, "BG5.png", "level_5_small_obj_%d.png", "level_5_big_obj_%d.png",
        {{{937, 178}, {201, 502}, {522, 213}, {25, 336}, {815, 360},
          {882, 245}, {139, 309}, {986, 360}, {784, 663}, {587, 278}}},
        false, 255),
    row(6, "BG6.png", "level_6_small_obj_%d.png", "level_6_big_obj_%d.png",
        {{{179, 281}, {112, 251}, {1004, 383}, {31, 662}, {687, 617},
          {259, 175}, {707, 460}, {174, 578}, {651, 604}, {48, 259}}},
        true, 255),
    row(7, "BG7.png", "level_7_small_obj_%d.png", "level_7_big_obj_%d.png",
        {{{871, 403}, {47, 465}, {713, 199}, {796, 326}, {963, 245},
          {869, 567}, {101, 326}, {198, 438}, {569, 422}, {361, 628}}},
        false, 255),
    row(8, "BG8.png", "level_8_small_obj_%d.png", "level_8_big_obj_%d.png",
        {{{893, 259}, {267, 208}, {338, 643}, {1000, 460}, {700, 391},
          {142, 443}, {925, 348}, {258, 661}, {654, 323}, {954, 608}}},
        false, 255),
    row(9, "BG9.png", "level_9_small_obj_%d.png", "level_9_big_obj_%d.png",
        {{{317, 590}, {402, 380}, {821, 567}, {531, 609}, {960, 465},
          {79, 243}, {951, 198}, {943, 301}, {98, 327}, {758, 355}}},
        true, 150),
    row(10, "BG10.png", "level_10_small_obj_%d.png", "level_10_big_obj_%d.png",
        {{{291, 380}, {340, 203}, {119, 333}, {620, 387}, {883, 489},
          {974, 665}, {415, 426}, {932, 283}, {686, 395}, {435, 198}}},
        false, 255),
}};
// clang-format on

std::string fillPattern(const char* pattern, int number) {
  char name[128];
  // The pattern is used as the format string, so it must hold exactly one %d. With
  // level_3_big_obj_%d.png and 7 the result is level_3_big_obj_7.png. A name longer than 127
  // characters would be cut short.
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

}  // namespace

const std::array<LevelSpec, kLevelCount>& levelCatalogue() {
  return kCatalogue;
}

const LevelSpec& levelSpec(int n) {
  // Clamping comes before the index is formed, so the lookup stays inside the table: 0 becomes
  // level 1 at index 0, and 15 becomes level 10 at index 9.
  if (n < 1) n = 1;
  if (n > kLevelCount) n = kLevelCount;
  return kCatalogue[static_cast<std::size_t>(n - 1)];
}

std::string barImageName(const LevelSpec& spec, int image_number) {
  return fillPattern(spec.bar_image_pattern, image_number);
}

// Image numbers start at 1 but hidden_positions at 0, so the object at index 3 uses image 4. The
// number is not checked here.
std::string hiddenImageName(const LevelSpec& spec, int image_number) {
  return fillPattern(spec.hidden_image_pattern, image_number);
}

}  // namespace screens
