#pragma once

#include <SDL.h>

#include <vector>

namespace engine::sdl {

// A picture's pixels as the blit reads them: 4 bytes a pixel, laid out as `format` (an
// SDL_PIXELFORMAT_*) says.
struct BlitSource {
  const void* pixels = nullptr;
  int pitch = 0;
  int w = 0, h = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

// How the picture lands: its colour and alpha modulation, blend mode (none, blend or add)
// and mirroring.
struct BlitStyle {
  SDL_Color modulate{255, 255, 255, 255};
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  bool flip_h = false, flip_v = false;
};

// Draws `source` stretched over `dst` (output pixels) into `target`, inside `clip` only.
// A pixel is drawn when its centre lies in `dst`, and takes the source pixel under that
// centre, so every pixel is a function of its own place alone: a draw clipped to part of
// `dst` puts exactly the pixels the whole draw puts there. `columns` is scratch space.
// False, drawing nothing, when a surface is not of 32-bit pixels with 8-bit channels.
bool scaledBlit(SDL_Surface* target, const SDL_Rect& clip, const SDL_FRect& dst,
                const BlitSource& source, const BlitStyle& style, std::vector<int>& columns);

// The output pixels, within `clip`, that scaledBlit fills from `part` of a `source_w` ×
// `source_h` picture drawn over `dst`: those whose centres lie in `dst` and whose source
// pixel lies in `part`. Empty when there are none.
SDL_Rect outputOfSourcePart(const SDL_Rect& clip, const SDL_FRect& dst, int source_w, int source_h,
                            const SDL_Rect& part, bool flip_h, bool flip_v);

// The shift of the 8-bit alpha lane of pixels of `format` as scaledBlit reads them, or -1
// for a format without alpha; false for a format it cannot read.
bool alphaLaneOf(Uint32 format, int& shift);

// True when scaledBlit draws into surfaces of `format` (an SDL_PIXELFORMAT_*).
bool blitsInto(Uint32 format);

}  // namespace engine::sdl
