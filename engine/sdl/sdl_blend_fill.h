#pragma once

#include <SDL.h>

namespace engine::sdl {

// Blends a rectangle of one colour into a 32-bit surface whose red and blue sit in the low
// and third bytes (either way round) and green in the second, as SDL's blend mode does it
// (colour × alpha + destination × (255 − alpha), each divided by 255 and rounded down; an
// alpha byte, if any, becomes alpha + destination alpha × (255 − alpha) / 255). It works on
// two channels per multiply, several times faster than SDL's own blended fill, which is what
// a software-drawn frame's translucent shade costs. `area` is clipped to the surface.
// False, drawing nothing, for surfaces of any other layout.
bool blendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color colour);

}  // namespace engine::sdl
