#pragma once

#include <SDL.h>

// Marks drawn over a rendered frame: a box's outline and a number on a small plate, in
// colours that stand out on any art (light lines edged in dark). They draw on an
// XRGB8888 surface and clip to it, so a box partly off the frame shows its part on it.

namespace packpreview {

// The outline of `box` (surface pixels, top left origin), four pixels thick along its inside:
// two light between two dark.
void outlineBox(SDL_Surface* surface, const SDL_Rect& box);

// `number` (0 or more) in digits `scale` pixels a dot, on a plate whose top left corner is at
// (x, y), moved inside the surface when it would stick out of it.
void drawNumber(SDL_Surface* surface, int number, int x, int y, int scale = 3);

// The size of the plate drawNumber draws for `number` at `scale`.
SDL_Rect numberPlate(int number, int scale = 3);

}  // namespace packpreview
