#pragma once

#include <SDL.h>

#include <vector>

namespace engine::sdl {

// Whether a still layer is worth its copy of the output. A frame over the layer draws only
// its damage, but the items after the still part stand in front of whatever changes: when
// they cover nearly all of the output (a fade over the whole screen, an overlay's shade),
// such frames are drawn nearly whole, or drawn over a picture that has all the screen's
// memory held, and the copy would add a full output's memory for little. `moving` are the
// output rectangles the items after the still part cover (overlapping ones count once); the
// layer is worth taking while they cover no more than two thirds of the `width` × `height`
// output (level select's cards and texts at 1:1 cover a little over half).
bool stillLayerWorthTaking(const std::vector<SDL_Rect>& moving, int width, int height);

}  // namespace engine::sdl
