// The renderer's own scaled blit: a draw clipped to any part of a picture's rectangle puts
// exactly the pixels the whole draw puts there (what keeps damage-only frames free of
// seams), it lands on the pixels whose centres lie in its rectangle, and it blends as SDL's
// modes do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/sdl/sdl_scaled_blit.h"

namespace {

using engine::sdl::BlitSource;
using engine::sdl::BlitStyle;
using engine::sdl::scaledBlit;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface patterned(int w, int h, Uint32 format, int seed) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x)
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7 + seed), static_cast<Uint8>(y * 11),
                           static_cast<Uint8>((x + y) * 5 + seed),
                           static_cast<Uint8>((x * 13 + y * 29 + seed) % 256));
  }
  return s;
}

BlitSource sourceOf(const Surface& s) {
  return {s->pixels, s->pitch, s->w, s->h, s->format->format};
}

bool samePixels(const Surface& a, const Surface& b) {
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  }
  return true;
}

Uint32 pixel(const Surface& s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

TEST(ScaledBlitTest, ClippedDrawsPutTheWholeDrawsPixels) {
  struct Case {
    const char* what;
    SDL_FRect dst;
    Uint32 source_format;
    BlitStyle style;
  };
  BlitStyle blend, none, add, flipped, faded;
  blend.modulate = {255, 200, 90, 170};
  none.mode = SDL_BLENDMODE_NONE;
  add.mode = SDL_BLENDMODE_ADD;
  add.modulate = {120, 255, 255, 230};
  flipped.flip_h = flipped.flip_v = true;
  faded.modulate.a = 140;
  const Case cases[] = {
      {"the full-screen scale, blended and tinted",
       {13.3f, 7.8f, 52.03f, 32.34f},
       SDL_PIXELFORMAT_ARGB8888,
       blend},
      {"shrunk, opaque copy", {-4.6f, 20.2f, 150.5f, 61.7f}, SDL_PIXELFORMAT_RGB888, none},
      {"enlarged, added as light", {30.5f, -9.25f, 133.0f, 140.0f}, SDL_PIXELFORMAT_ARGB8888, add},
      {"mirrored both ways, red low in the source",
       {41.7f, 33.3f, 55.5f, 44.4f},
       SDL_PIXELFORMAT_ABGR8888,
       flipped},
      {"unscaled at a fraction", {20.5f, 10.5f, 37.0f, 23.0f}, SDL_PIXELFORMAT_ARGB8888, blend},
      {"the full-screen scale, faded, untinted",
       {13.3f, 7.8f, 52.03f, 32.34f},
       SDL_PIXELFORMAT_ARGB8888,
       faded},
      {"shrunk, opaque copy of a picture with alpha",
       {-4.6f, 20.2f, 150.5f, 61.7f},
       SDL_PIXELFORMAT_ARGB8888,
       none},
  };
  const Surface source_argb = patterned(37, 23, SDL_PIXELFORMAT_ARGB8888, 3);
  std::vector<int> scratch;
  for (const Case& c : cases) {
    const Surface source(SDL_ConvertSurfaceFormat(source_argb.get(), c.source_format, 0));
    for (Uint32 target_format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
      const Surface under = patterned(160, 100, target_format, 91);
      const Surface whole(SDL_ConvertSurfaceFormat(under.get(), target_format, 0));
      ASSERT_TRUE(
          scaledBlit(whole.get(), {0, 0, 160, 100}, c.dst, sourceOf(source), c.style, scratch));
      EXPECT_FALSE(samePixels(whole, under)) << c.what << ": nothing drawn";
      // The output cut into uneven pieces, each drawn with its own clip.
      const Surface pieces(SDL_ConvertSurfaceFormat(under.get(), target_format, 0));
      const int xs[] = {0, 17, 18, 49, 50, 51, 88, 123, 160};
      const int ys[] = {0, 9, 10, 31, 57, 58, 100};
      for (int i = 0; i + 1 < 9; ++i) {
        for (int j = 0; j + 1 < 7; ++j) {
          const SDL_Rect clip{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
          ASSERT_TRUE(scaledBlit(pieces.get(), clip, c.dst, sourceOf(source), c.style, scratch));
        }
      }
      EXPECT_TRUE(samePixels(whole, pieces)) << c.what;
    }
  }
}

// A pixel is drawn when its centre lies in the rectangle, with the source pixel under it.
TEST(ScaledBlitTest, LandsOnThePixelsWhoseCentresLieInside) {
  const Surface source = patterned(4, 2, SDL_PIXELFORMAT_ARGB8888, 0);
  Surface target(SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(target.get(), nullptr, 0);
  BlitStyle copy;
  copy.mode = SDL_BLENDMODE_NONE;
  std::vector<int> scratch;
  // x from 2.4 to 10.4: centres 2.5 … 9.5; y from 1.6 to 5.6: centres 2.5 … 5.5.
  ASSERT_TRUE(scaledBlit(target.get(), {0, 0, 20, 10}, {2.4f, 1.6f, 8.0f, 4.0f}, sourceOf(source),
                         copy, scratch));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x <= 9 && y >= 2 && y <= 5;
      if (!inside) {
        EXPECT_EQ(pixel(target, x, y), 0u) << x << "," << y;
        continue;
      }
      // Two output pixels a source column, and two rows a source row.
      const int sx = static_cast<int>((x + 0.5f - 2.4f) / 2), sy = y <= 3 ? 0 : 1;
      EXPECT_EQ(pixel(target, x, y) & 0xffffffu, pixel(source, sx, sy) & 0xffffffu)
          << x << "," << y;
    }
  }
}

// At its own size a picture puts at each pixel the source pixel under its centre, at
// whole-pixel places, at fractions, at halves (where the centre falls on a source pixel's
// edge) and mirrored.
TEST(ScaledBlitTest, UnscaledDrawsTakeTheSourcePixelUnderEachCentre) {
  const Surface source = patterned(49, 3, SDL_PIXELFORMAT_ARGB8888, 5);
  BlitStyle copy;
  copy.mode = SDL_BLENDMODE_NONE;
  std::vector<int> scratch;
  for (float x : {3.0f, 2.25f, 7.75f, -5.3f, 100.7f, 17.999f, 2.5f, 10.5f, -0.5f}) {
    for (bool flip : {false, true}) {
      copy.flip_h = flip;
      Surface target(SDL_CreateRGBSurfaceWithFormat(0, 160, 3, 32, SDL_PIXELFORMAT_RGB888));
      SDL_FillRect(target.get(), nullptr, 0);
      ASSERT_TRUE(
          scaledBlit(target.get(), {0, 0, 160, 3}, {x, 0, 49, 3}, sourceOf(source), copy, scratch));
      for (int at = 0; at < 160; ++at) {
        const double under = std::floor(at + 0.5 - static_cast<double>(x));
        if (under < 0 || under >= 49) continue;
        const int column = flip ? 48 - static_cast<int>(under) : static_cast<int>(under);
        ASSERT_EQ(pixel(target, at, 1) & 0xffffffu, pixel(source, column, 1) & 0xffffffu)
            << "at " << at << ", drawn from " << x << (flip ? ", mirrored" : "");
      }
    }
  }
}

// The output pixels drawn from part of a picture are those that take that part's pixels:
// a picture opaque on that part alone and clear elsewhere, blended over black, lights
// exactly that rectangle, shrunk, stretched, mirrored, at fractions and clipped.
TEST(ScaledBlitTest, ThePixelsDrawnFromPartOfAPicture) {
  const SDL_Rect part{5, 3, 17, 9};
  Surface source(SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      const SDL_Point p{x, y};
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(source->pixels) + y * source->pitch)[x] =
          SDL_PointInRect(&p, &part) ? 0xffffffffu : 0x00ffffffu;
    }
  }
  struct Case {
    const char* what;
    SDL_FRect dst;
    SDL_Rect clip;
    bool flip_h, flip_v;
  };
  const Case cases[] = {
      {"at its size", {10, 10, 30, 20}, {0, 0, 200, 120}, false, false},
      {"stretched at fractions", {3.3f, 7.6f, 101.7f, 43.1f}, {0, 0, 200, 120}, false, false},
      {"shrunk", {20.5f, 4.25f, 21.1f, 13.3f}, {0, 0, 200, 120}, false, false},
      {"mirrored", {12.8f, 9.1f, 77.7f, 61.2f}, {0, 0, 200, 120}, true, true},
      {"clipped", {3.3f, 7.6f, 101.7f, 43.1f}, {40, 20, 30, 12}, true, false},
      {"clipped away", {3.3f, 7.6f, 101.7f, 43.1f}, {150, 100, 30, 12}, false, false},
  };
  std::vector<int> scratch;
  for (const Case& c : cases) {
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(target.get(), nullptr, 0);
    BlitStyle style;
    style.flip_h = c.flip_h;
    style.flip_v = c.flip_v;
    ASSERT_TRUE(scaledBlit(target.get(), c.clip, c.dst, sourceOf(source), style, scratch));
    const SDL_Rect found =
        engine::sdl::outputOfSourcePart(c.clip, c.dst, 30, 20, part, c.flip_h, c.flip_v);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 200; ++x) {
        const SDL_Point p{x, y};
        ASSERT_EQ((pixel(target, x, y) & 0xffffffu) == 0xffffffu, SDL_PointInRect(&p, &found))
            << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(ScaledBlitTest, BlendsAddsAndCopiesAsSdlsModes) {
  struct Case {
    SDL_BlendMode mode;
    SDL_Color source, modulate;
    Uint32 under, expected;  // RGB888
  };
  const Case cases[] = {
      {SDL_BLENDMODE_BLEND, {255, 0, 0, 128}, {255, 255, 255, 255}, 0x0000ff, 0x80007f},
      {SDL_BLENDMODE_BLEND, {200, 100, 50, 255}, {255, 255, 255, 51}, 0x000000, 0x28140a},
      {SDL_BLENDMODE_BLEND, {10, 20, 30, 0}, {255, 255, 255, 255}, 0x123456, 0x123456},
      {SDL_BLENDMODE_ADD, {200, 100, 50, 255}, {255, 255, 255, 255}, 0x808080, 0xffe4b2},
      {SDL_BLENDMODE_NONE, {200, 100, 50, 7}, {128, 255, 0, 255}, 0xffffff, 0x646400},
  };
  std::vector<int> scratch;
  for (const Case& c : cases) {
    Surface source(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(source.get(), nullptr,
                 SDL_MapRGBA(source->format, c.source.r, c.source.g, c.source.b, c.source.a));
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(target.get(), nullptr, c.under);
    BlitStyle style;
    style.mode = c.mode;
    style.modulate = c.modulate;
    ASSERT_TRUE(
        scaledBlit(target.get(), {0, 0, 4, 4}, {0, 0, 4, 4}, sourceOf(source), style, scratch));
    EXPECT_EQ(pixel(target, 2, 2) & 0xffffffu, c.expected) << "mode " << c.mode;
  }
}

// Blends and adds are done several pixels at a time: every alpha, faded or not, tinted or not,
// at 1:1 and stretched, over outputs with and without alpha and with red high or low. With
// c = source × tint / 255, a blend gives c × a + output × (255 − a) over 255 in each channel
// (the output's alpha a + its alpha × (255 − a) / 255), and an add gives output + c × a / 255,
// at most 255 (the output's alpha kept), each division rounded down; a pixel of alpha 0
// leaves the output as it was.
TEST(ScaledBlitTest, BlendsAndAddsGiveTheRoundedMixOfEveryAlpha) {
  const auto div255 = [](Uint32 x) { return x / 255; };
  Surface argb(SDL_CreateRGBSurfaceWithFormat(0, 37, 8, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 37; ++x) {
      const int alpha = (y * 37 + x) % 256;  // every alpha, 0 and 255 included
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch)[x] =
          SDL_MapRGBA(argb->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(255 - y * 9),
                      static_cast<Uint8>(x * y), static_cast<Uint8>(alpha));
    }
  }
  struct Case {
    const char* what;
    SDL_FRect dst;
    SDL_Color modulate;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  };
  const Case cases[] = {
      {"1:1", {3, 2, 37, 8}, {255, 255, 255, 255}},
      {"1:1, faded", {3, 2, 37, 8}, {255, 255, 255, 140}},
      {"1:1, tinted", {3, 2, 37, 8}, {250, 128, 3, 255}},
      {"stretched", {1.3f, 0.6f, 52.03f, 11.25f}, {255, 255, 255, 255}},
      {"stretched, faded", {1.3f, 0.6f, 52.03f, 11.25f}, {255, 255, 255, 77}},
      {"stretched, faded and tinted", {1.3f, 0.6f, 52.03f, 11.25f}, {255, 255, 229, 200}},
      {"1:1, added", {3, 2, 37, 8}, {255, 255, 255, 255}, SDL_BLENDMODE_ADD},
      {"stretched, faded and tinted, added",
       {1.3f, 0.6f, 52.03f, 11.25f},
       {255, 217, 64, 230},
       SDL_BLENDMODE_ADD},
  };
  struct Formats {
    Uint32 source, target;
  };
  const Formats layouts[] = {{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
                             {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
                             {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888}};
  std::vector<int> scratch;
  for (const Case& c : cases) {
    for (const Formats& f : layouts) {
      const Surface source(SDL_ConvertSurfaceFormat(argb.get(), f.source, 0));
      const Surface under = patterned(60, 16, f.target, 41);
      const bool has_alpha = SDL_ISPIXELFORMAT_ALPHA(f.target);
      // The top byte of an output without alpha, kept where nothing is drawn.
      if (!has_alpha) {
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 60; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(under->pixels) + y * under->pitch)[x] |=
                0x5a000000u;
        }
      }
      const Surface drawn(SDL_ConvertSurfaceFormat(under.get(), f.target, 0));
      std::memcpy(drawn->pixels, under->pixels, static_cast<std::size_t>(under->pitch) * 16);
      BlitStyle style;
      style.modulate = c.modulate;
      style.mode = c.mode;
      ASSERT_TRUE(scaledBlit(drawn.get(), {0, 0, 60, 16}, c.dst, sourceOf(source), style, scratch));
      const bool added = c.mode == SDL_BLENDMODE_ADD;
      // The channels at shifts 0, 8 and 16 of both layouts, and their tints.
      const bool red_low = f.target == SDL_PIXELFORMAT_ABGR8888;
      const Uint32 tints[3] = {red_low ? c.modulate.r : c.modulate.b, c.modulate.g,
                               red_low ? c.modulate.b : c.modulate.r};
      int drawn_pixels = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 60; ++x) {
          const float cx = x + 0.5f, cy = y + 0.5f;
          const Uint32 d = pixel(under, x, y);
          Uint32 expected = d;
          if (cx >= c.dst.x && cx < c.dst.x + c.dst.w && cy >= c.dst.y && cy < c.dst.y + c.dst.h) {
            const int sx = static_cast<int>((cx - c.dst.x) / c.dst.w * 37);
            const int sy = static_cast<int>((cy - c.dst.y) / c.dst.h * 8);
            const Uint32 p = pixel(source, sx, sy);
            const Uint32 a = (p >> 24) * c.modulate.a / 255, keep = 255 - a;
            if (a != 0) {
              ++drawn_pixels;
              expected = 0;
              for (int lane = 0; lane < 3; ++lane) {
                const int shift = 8 * lane;
                const Uint32 colour = ((p >> shift) & 0xffu) * tints[lane] / 255;
                const Uint32 below = (d >> shift) & 0xffu;
                const Uint32 mix = added ? std::min(below + div255(colour * a), 255u)
                                         : div255(colour * a + below * keep);
                expected |= mix << shift;
              }
              if (has_alpha) expected |= (added ? d >> 24 : a + div255((d >> 24) * keep)) << 24;
            }
          }
          ASSERT_EQ(pixel(drawn, x, y), expected)
              << c.what << ", output " << SDL_GetPixelFormatName(f.target) << ", at " << x << ","
              << y;
        }
      }
      EXPECT_GT(drawn_pixels, 200) << c.what;
    }
  }
}

TEST(ScaledBlitTest, SurfacesOfOtherLayoutsAreRefused) {
  const Surface source = patterned(4, 4, SDL_PIXELFORMAT_ARGB8888, 0);
  Surface target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565));
  std::vector<int> scratch;
  EXPECT_FALSE(
      scaledBlit(target.get(), {0, 0, 8, 8}, {0, 0, 8, 8}, sourceOf(source), BlitStyle{}, scratch));
  EXPECT_FALSE(engine::sdl::blitsInto(SDL_PIXELFORMAT_RGB565));
  EXPECT_TRUE(engine::sdl::blitsInto(SDL_PIXELFORMAT_RGB888));
}

}  // namespace
