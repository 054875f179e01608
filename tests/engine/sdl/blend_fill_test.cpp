// The software blended fill gives exactly SDL's own blended fill, on every 32-bit layout it
// takes, and refuses the layouts it does not know.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/sdl/sdl_blend_fill.h"

namespace {

// The same seed and format give the same pixels, so two calls make equal starting pictures for the
// two fills. All 32 bits are random, the alpha or unused byte included. The caller frees the
// surface.
SDL_Surface* noise(Uint32 format, std::uint32_t seed) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, format);
  std::mt19937 random(seed);
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) row[x] = static_cast<Uint32>(random());
  }
  return surface;
}

TEST(BlendFill, MatchesSdlsBlendedFill) {
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                            SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888};
  const SDL_Color colours[] = {
      {0, 0, 0, 128}, {255, 255, 255, 1}, {13, 200, 77, 254}, {255, 0, 128, 100}};
  // One area lies inside the 37 × 23 surface, one overhangs it on every side, and one runs off the
  // lower right corner, where only 7 × 3 pixels are left to fill.
  const SDL_Rect areas[] = {{3, 2, 20, 10}, {-5, -5, 100, 100}, {30, 20, 40, 40}};
  for (Uint32 format : formats) {
    for (const SDL_Color& colour : colours) {
      for (const SDL_Rect& area : areas) {
        SDL_Surface* ours = noise(format, 7);
        SDL_Surface* sdls = noise(format, 7);
        ASSERT_TRUE(engine::sdl::blendFill(ours, area, colour));
        // This renderer draws straight into the surface's own pixels, so the result can be read
        // from there.
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRect(renderer, &area);
        // SDL may hold draw calls in a queue; presenting carries them out before the pixels are
        // compared.
        SDL_RenderPresent(renderer);
        int differ = 0;
        for (int y = 0; y < ours->h; ++y) {
          for (int x = 0; x < ours->w; ++x) {
            // The pitch is in bytes, so a quarter of it is the row's step in pixels. Whole 32-bit
            // values are compared, so a changed alpha or unused byte counts as a difference too.
            const Uint32 a = static_cast<Uint32*>(ours->pixels)[y * ours->pitch / 4 + x];
            const Uint32 b = static_cast<Uint32*>(sdls->pixels)[y * sdls->pitch / 4 + x];
            differ += a != b ? 1 : 0;
          }
        }
        EXPECT_EQ(differ, 0) << SDL_GetPixelFormatName(format) << " alpha " << int(colour.a)
                             << " area x " << area.x;
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
      }
    }
  }
}

TEST(BlendFill, RefusesOtherLayouts) {
  // RGBA8888 is 32 bits wide like the layouts taken, but keeps alpha in its lowest byte, so pixel
  // size alone cannot decide.
  for (Uint32 format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGBA8888}) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, format);
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(engine::sdl::blendFill(surface, {0, 0, 4, 4}, {1, 2, 3, 100}))
        << SDL_GetPixelFormatName(format);
    SDL_FreeSurface(surface);
  }
}

}  // namespace
