// Drawing one level scene offscreen: the engine (render list built from the scene graph and
// drawn by the SDL renderer) against raw SDL calls drawing the same quads with the same
// textures, side by side in one run (the fair baseline copies opaque pictures at full
// opacity without blending, as the engine does; the other blends every picture); and a level frame
// and a paused level's frame with the renderer's fast paths (opaque images unblended, one-colour
// images as fills) against blending every image; and the renderer's own blit drawing a
// particle's picture, blended or added, tinted or not.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/sdl/game_driver.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_scaled_blit.h"
#include "engine/texture_cache.h"

namespace {

bench_sdl::GameDriver& levelOne(bool paused = false) {
  static bool is_paused = false;
  static std::unique_ptr<bench_sdl::GameDriver> driver = [] {
    auto d = std::make_unique<bench_sdl::GameDriver>();
    // Each timed frame is drawn whole: the same frame drawn again would draw only its
    // damage, which is nothing.
    d->backend().renderer().setDamageRepaint(false);
    d->openLevelFromTitle(1);
    return d;
  }();
  if (paused != is_paused) {
    // The pause button, or the overlay's play button; then the press feedback settles.
    driver->tapDesign(paused ? engine::Point{973, 38} : engine::Point{512, 300});
    driver->advance(0.5);
    is_paused = paused;
  }
  return *driver;
}

void BM_EngineDrawsLevelScene(benchmark::State& state) {
  bench_sdl::GameDriver& driver = levelOne();
  const engine::Size size{1024, 768};
  std::size_t items = 0;
  for (auto _ : state) {
    const engine::RenderList& list = engine::director().buildRenderList();
    driver.backend().renderer().render(list, size);
    items = list.size();
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_EngineDrawsLevelScene)->Unit(benchmark::kMicrosecond);

// Arguments: paused (0 or 1), fast paths (0 or 1).
void BM_LevelFrameDrawing(benchmark::State& state) {
  bench_sdl::GameDriver& driver = levelOne(state.range(0) != 0);
  engine::sdl::SdlRenderer& renderer = driver.backend().renderer();
  renderer.setFastPaths(state.range(1) != 0);
  const engine::RenderList& list = engine::director().buildRenderList();
  renderer.render(list, {1024, 768});  // textures made the chosen way before the timing
  for (auto _ : state) renderer.render(list, {1024, 768});
  renderer.setFastPaths(true);
  state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_LevelFrameDrawing)
    ->ArgNames({"paused", "fast"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// A light-point picture (32 × 32, alpha fading from the centre) shrunk to 20 × 20 and drawn
// at 64 places over a 1024 × 768 output without alpha, as a frame of particles is.
// Arguments: added as light (0 blended, 1 added), tinted (0 or 1).
void BM_ParticleBlit(benchmark::State& state) {
  SDL_Surface* light = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double r = std::hypot(x - 15.5, y - 15.5) / 16.0;
      const auto alpha = static_cast<Uint8>(255.0 * std::max(0.0, 1.0 - r));
      static_cast<Uint32*>(light->pixels)[y * light->pitch / 4 + x] =
          SDL_MapRGBA(light->format, 255, 255, 255, alpha);
    }
  }
  SDL_FillRect(output, nullptr, SDL_MapRGB(output->format, 40, 30, 90));
  engine::sdl::BlitStyle style;
  style.mode = state.range(0) != 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  style.modulate =
      state.range(1) != 0 ? SDL_Color{255, 240, 230, 180} : SDL_Color{255, 255, 255, 180};
  const engine::sdl::BlitSource source{light->pixels, light->pitch, 32, 32, light->format->format};
  const SDL_Rect clip{0, 0, 1024, 768};
  std::vector<int> columns;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      const SDL_FRect dst{static_cast<float>((i * 157) % 1000) + 0.3f,
                          static_cast<float>((i * 89) % 740) + 0.6f, 20.0f, 20.0f};
      engine::sdl::scaledBlit(output, clip, dst, source, style, columns);
    }
    benchmark::DoNotOptimize(output->pixels);
  }
  SDL_FreeSurface(output);
  SDL_FreeSurface(light);
}
BENCHMARK(BM_ParticleBlit)
    ->ArgNames({"added", "tinted"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One quad as raw SDL draws it.
struct RawQuad {
  SDL_Texture* texture = nullptr;  // null: a fill
  SDL_FRect dst{};
  SDL_Color color{};
  Uint8 alpha = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// True when every pixel of `surface` has alpha 255 (a format without alpha has no other).
bool everyPixelOpaque(SDL_Surface* surface) {
  if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  bool opaque = true;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[4 * x + 3] != 255) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return opaque;
}

// Argument: opaque pictures at full opacity copied without blending (1, the fair baseline)
// or every picture blended (0).
void BM_RawSdlDrawsSameQuads(benchmark::State& state) {
  const bool unblended_opaque = state.range(0) != 0;
  bench_sdl::GameDriver& driver = levelOne();
  SDL_Renderer* renderer = driver.backend().renderer().sdlRenderer();
  const engine::RenderList& list = engine::director().buildRenderList();
  std::map<std::string, std::pair<SDL_Texture*, bool>> textures;  // texture, opaque
  std::vector<SDL_Texture*> owned;
  std::vector<RawQuad> quads;
  for (const engine::RenderItem& item : list.items()) {
    RawQuad q;
    q.dst = {item.center.x - item.size.width / 2, 768 - item.center.y - item.size.height / 2,
             item.size.width, item.size.height};
    q.color = {item.color.r, item.color.g, item.color.b, 255};
    q.alpha = item.opacity;
    q.blend = item.blend_dst == engine::kBlendOne ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (item.kind == engine::RenderItem::Kind::Image && item.texture != nullptr) {
      auto& [t, opaque] = textures[item.texture->path];
      if (t == nullptr) {
        if (SDL_Surface* s = IMG_Load(item.texture->path.c_str())) {
          t = SDL_CreateTextureFromSurface(renderer, s);
          opaque = everyPixelOpaque(s);
          SDL_FreeSurface(s);
          owned.push_back(t);
        }
      }
      q.texture = t;
      if (unblended_opaque && opaque && q.alpha == 255 && q.blend == SDL_BLENDMODE_BLEND)
        q.blend = SDL_BLENDMODE_NONE;
    } else if (item.kind == engine::RenderItem::Kind::Text && item.text != nullptr &&
               !item.text->empty()) {
      const engine::sdl::FontFace* font = driver.backend().fonts().open(*item.font);
      if (SDL_Surface* s =
              font ? font->render(*item.text, static_cast<int>(std::lround(item.font_size)))
                   : nullptr) {
        q.texture = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        owned.push_back(q.texture);
      }
    } else if (item.kind != engine::RenderItem::Kind::Fill) {
      continue;
    }
    quads.push_back(q);
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const RawQuad& q : quads) {
      if (q.texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, q.alpha);
        SDL_RenderFillRectF(renderer, &q.dst);
        continue;
      }
      SDL_SetTextureBlendMode(q.texture, q.blend);
      SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
      SDL_SetTextureAlphaMod(q.texture, q.alpha);
      SDL_RenderCopyF(renderer, q.texture, nullptr, &q.dst);
    }
  }
  state.counters["items"] = static_cast<double>(quads.size());
  for (SDL_Texture* t : owned) SDL_DestroyTexture(t);
}
BENCHMARK(BM_RawSdlDrawsSameQuads)
    ->ArgName("unblended_opaque")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
