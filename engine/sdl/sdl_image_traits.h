#pragma once

#include <SDL.h>

namespace engine::sdl {

// What an image's pixels let the renderer skip, decided once when the image is decoded: an
// opaque image needs no blending while drawn at full opacity, and an image of one colour is
// no more than a filled rectangle of that colour, and a picture's opaque core hides what is
// drawn under it.
struct ImageTraits {
  bool opaque = false;   // every pixel's alpha is 255
  bool uniform = false;  // every pixel has the same colour and alpha, `colour`
  SDL_Color colour{0, 0, 0, 0};
  SDL_Rect opaque_core{0, 0, 0, 0};  // the largest rectangle of pixels of alpha 255
};

// Reads every pixel of `surface` (any format); an empty or unreadable surface has no traits.
// The opaque core is looked for only when asked (the software renderer's damage uses it).
ImageTraits examinePixels(SDL_Surface* surface, bool find_core = false);

}  // namespace engine::sdl
