#pragma once

#include <SDL.h>

#include <vector>

namespace engine::sdl {

// Whether a still layer is worth its copy of the output. A frame that uses the layer puts
// its pixels back under the moving items and draws those items again; when the moving items
// cover most of the output (a fade over the whole screen, an overlay's shade coming in),
// such a frame is drawn nearly whole anyway, and the copy would hold a full output's memory
// for next to nothing. `moving` are the output rectangles the items after the still part
// cover (overlapping ones count once); the layer is worth taking while they cover no more
// than half of the `width` × `height` output.
bool stillLayerWorthTaking(const std::vector<SDL_Rect>& moving, int width, int height);

}  // namespace engine::sdl
