#pragma once

// What the game asks of an asset folder: every file it names, by screen, with its role and the
// pixel sizes the layout relies on; the fonts its labels ask for; the keys of its settings
// file. The pack checker reads a folder against it and the asset generator writes it, so a
// file the game names is named here once, from the screens' own names and the level catalogue.

#include <string>
#include <vector>

#include "screens/asset_names.h"

namespace screens {

enum class PackFileKind { Image, Particles, Effect, Music, Settings };

// A size the layout relies on, in image pixels (one pixel is one design unit at scale 1).
struct SizeRule {
  enum class Kind {
    Exact,    // width × height exactly
    AtLeast,  // each side at least the given value (0: that side is free)
    AtMost,   // each side at most the given value (0: that side is free)
    SameAs,   // the same size as the image `other`
    Content,  // the visible pixels' bounding box covers at least `percent` of the image's area
  };
  Kind kind = Kind::Exact;
  int width = 0;
  int height = 0;
  std::string other;
  std::string why;  // what the layout needs, for the report
  int percent = 0;  // Content
};

// The largest hidden object, as a share of the level's picture: each side at most 1/6 of the
// picture's (170 × 128 in the 1024 × 768 design space). A larger image covers the
// picture's edge where the object stands near it, and the whole image answers a tap.
inline constexpr int kHiddenObjectShareOfLevel = 6;
// A pixel counts as visible from this alpha on (of 255): fainter ones are an export's haze.
inline constexpr int kVisibleAlpha = 32;
// The visible part of a hidden object or a bar icon covers at least this much of its image:
// taps hit the whole image, and the image is centred on the object's point.
inline constexpr int kMinContentPercent = 25;

struct PackFile {
  std::string name;
  PackFileKind kind = PackFileKind::Image;
  std::string screen;  // "title", "level select", "level", "overlays", "game"
  std::string role;
  std::vector<SizeRule> rules;
};

struct PackManifest {
  std::vector<PackFile> files;
  std::vector<std::string> fonts;         // font names the labels ask for
  std::vector<std::string> setting_keys;  // keys the settings file must give a value
};

// The whole manifest, built once.
const PackManifest& packManifest();

// The names of every file of one kind, in manifest order (the effects a host decodes ahead of
// their first use, for instance).
std::vector<std::string> packFileNames(PackFileKind kind);

// The level select card of level n (1 ... 10).
std::string levelCardImageName(int level);

}  // namespace screens
