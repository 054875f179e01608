// The smallest program on the browser toolchain: an SDL window on the page's canvas, one
// rectangle in the 1024x768 design space that changes colour when clicked, and a state hook
// that the page hands to tests. It also initialises SDL2_image, SDL2_ttf and SDL2_mixer so a
// broken build of any of them shows up here, before the game depends on it.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdio>

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
constexpr SDL_Rect kTarget{384, 288, 256, 192};

struct Colour {
  Uint8 r, g, b;
};
constexpr Colour kBackground{24, 32, 64};
constexpr Colour kTargetIdle{255, 140, 0};
constexpr Colour kTargetHit{40, 200, 90};

struct ProofState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  const char* renderer_name = "none";
  long frames = 0;
  int clicks = 0;
  int hits = 0;
  int last_x = -1;
  int last_y = -1;
  int image_flags = 0;
  bool ttf_ready = false;
  int mixer_flags = 0;
};

ProofState state;

void handle_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) continue;
    // SDL reports positions in window units: the canvas's CSS scaling is already undone.
    ++state.clicks;
    state.last_x = event.button.x;
    state.last_y = event.button.y;
    const SDL_Point point{event.button.x, event.button.y};
    if (SDL_PointInRect(&point, &kTarget)) ++state.hits;
  }
}

void draw() {
  SDL_SetRenderDrawColor(state.renderer, kBackground.r, kBackground.g, kBackground.b, 255);
  SDL_RenderClear(state.renderer);
  const Colour& fill = state.hits % 2 == 0 ? kTargetIdle : kTargetHit;
  SDL_SetRenderDrawColor(state.renderer, fill.r, fill.g, fill.b, 255);
  SDL_RenderFillRect(state.renderer, &kTarget);
  SDL_RenderPresent(state.renderer);
}

void frame() {
  handle_events();
  draw();
  ++state.frames;
}

void version_text(const SDL_version& v, char* out, size_t size) {
  std::snprintf(out, size, "%d.%d.%d", v.major, v.minor, v.patch);
}

}  // namespace

// State hook read by the page (window.gameState) and the browser tests. Returns JSON that
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
  static char json[768];
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  char sdl_text[16], image_text[16], ttf_text[16], mixer_text[16];
  version_text(sdl, sdl_text, sizeof sdl_text);
  version_text(*IMG_Linked_Version(), image_text, sizeof image_text);
  version_text(*TTF_Linked_Version(), ttf_text, sizeof ttf_text);
  version_text(*Mix_Linked_Version(), mixer_text, sizeof mixer_text);
  int output_w = 0;
  int output_h = 0;
  if (state.renderer) SDL_GetRendererOutputSize(state.renderer, &output_w, &output_h);
  std::snprintf(json, sizeof json,
                "{\"frames\":%ld,\"renderer\":\"%s\",\"output\":[%d,%d],"
                "\"target\":[%d,%d,%d,%d],\"clicks\":%d,\"hits\":%d,\"last\":[%d,%d],"
                "\"sdl\":\"%s\",\"image\":{\"version\":\"%s\",\"png\":%s,\"jpg\":%s},"
                "\"ttf\":{\"version\":\"%s\",\"ready\":%s},"
                "\"mixer\":{\"version\":\"%s\",\"mp3\":%s,\"ogg\":%s}}",
                state.frames, state.renderer_name, output_w, output_h, kTarget.x, kTarget.y,
                kTarget.w, kTarget.h, state.clicks, state.hits, state.last_x, state.last_y,
                sdl_text, image_text, (state.image_flags & IMG_INIT_PNG) ? "true" : "false",
                (state.image_flags & IMG_INIT_JPG) ? "true" : "false", ttf_text,
                state.ttf_ready ? "true" : "false", mixer_text,
                (state.mixer_flags & MIX_INIT_MP3) ? "true" : "false",
                (state.mixer_flags & MIX_INIT_OGG) ? "true" : "false");
  return json;
}

int main() {
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "proof: SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  // SDL draws on the page's element with id "canvas"; the page's CSS scales it to the window.
  state.window = SDL_CreateWindow("proof", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  kDesignWidth, kDesignHeight, 0);
  if (!state.window) {
    std::fprintf(stderr, "proof: SDL_CreateWindow failed: %s\n", SDL_GetError());
    return 1;
  }
  state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_ACCELERATED);
  if (!state.renderer) {
    std::fprintf(stderr, "proof: no accelerated renderer (%s); using software\n", SDL_GetError());
    state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!state.renderer) {
    std::fprintf(stderr, "proof: SDL_CreateRenderer failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(state.renderer, &info) == 0) state.renderer_name = info.name;

  state.image_flags = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  state.ttf_ready = TTF_Init() == 0;
  state.mixer_flags = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  std::printf("proof: renderer %s, image flags %d, ttf %s, mixer flags %d\n", state.renderer_name,
              state.image_flags, state.ttf_ready ? "ready" : "failed", state.mixer_flags);

  // The browser calls frame() once per animation frame; main never returns.
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
