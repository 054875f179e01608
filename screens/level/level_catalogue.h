#pragma once

// The ten levels as constant data: one row per level. Depends on nothing but the geometry
// types, so the asset generator can link it to draw each picture with its objects in place.

#include <array>
#include <string>

#include "engine/geometry.h"

namespace screens {

inline constexpr int kLevelCount = 10;
inline constexpr int kObjectsPerLevel = 10;

struct LevelSpec {
  int level_number = 0;
  const char* bg_image = "";
  // printf patterns with one %d, filled with the image number 1 ... 10.
  const char* bar_image_pattern = "";
  const char* hidden_image_pattern = "";
  // Design points (1024 x 768, origin bottom left) of the hidden objects, index k = image k + 1.
  std::array<engine::Point, kObjectsPerLevel> hidden_positions{};
  // Whether set-up hands the advertising unit identifier to the open-URL service.
  bool ad_request = false;
  // Opacity of the last hidden object (index 9); 255 leaves the engine's default untouched.
  int last_object_opacity = 255;
  // Whether completing the level adds one to the hint counter.
  bool bonus_hint = false;
  // Whether the level has a following level and a next-level button.
  bool has_next_level = false;
};

// All ten rows, level 1 first.
const std::array<LevelSpec, kLevelCount>& levelCatalogue();

// Row n (1 ... 10); numbers outside that range are clamped to the nearest level.
const LevelSpec& levelSpec(int n);

// The bar icon and hidden object file names for image number 1 ... 10.
std::string barImageName(const LevelSpec& spec, int image_number);
std::string hiddenImageName(const LevelSpec& spec, int image_number);

}  // namespace screens
