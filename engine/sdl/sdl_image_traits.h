#pragma once

#include <SDL.h>

namespace engine::sdl {

// What an image's pixels let the renderer skip, decided once when the image is decoded: an
// opaque image needs no blending while drawn at full opacity, and an image of one colour is
// no more than a filled rectangle of that colour.
struct ImageTraits {
  bool opaque = false;   // every pixel's alpha is 255
  bool uniform = false;  // every pixel has the same colour and alpha, `colour`
  SDL_Color colour{0, 0, 0, 0};
};

// Reads every pixel of `surface` (any format); an empty or unreadable surface has no traits.
ImageTraits examinePixels(SDL_Surface* surface);

}  // namespace engine::sdl
