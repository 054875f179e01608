#pragma once

// Contrast of text against its background, measured on a screenshot: in a region around the
// text, the two most frequent colours are taken as the background and the text (anti-aliased
// edges are few), and their contrast ratio is the usual one of relative luminances,
// (L1 + 0.05) / (L2 + 0.05), from 1:1 up to 21:1.

#include <SDL.h>

#include <cstdint>
#include <string>

namespace contrast {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Measure {
  Rgb background;  // the most frequent colour
  Rgb text;        // the second most frequent
  double ratio = 0;
  bool ok = false;  // false when the region is empty or holds one colour only
};

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(Rgb colour);
double ratio(Rgb a, Rgb b);

// Measures `region` of `surface` (clipped to it). Colours closer than `tolerance` per channel
// to a more frequent one count as that one, so a gradient's neighbours do not win second place.
Measure measure(SDL_Surface* surface, SDL_Rect region, int tolerance = 24);

std::string hex(Rgb colour);

}  // namespace contrast
