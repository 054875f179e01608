/*
 * Builds an SDL2 drawing target, either a window or an offscreen surface, and hands the engine its
 * services as one Platform of pointers. Creation goes in steps, from size check to video, window
 * or surface, SDL renderer, engine renderer and sound. Each step stores its result in the backend
 * at once, so a failure at any point leaves cleanup to the destructor, which releases only what
 * was made. Screenshots come from the same target.
 */
#include "engine/sdl/sdl_backend.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cmath>
#include <cstdio>

#include "engine/sdl/sdl_png_file.h"

namespace engine::sdl {

// Members are built in declaration order, so `fonts_` must stay declared before `metrics_`, which
// takes it here.
SdlBackend::SdlBackend(const Options& options)
    : fonts_(options.asset_root), metrics_(fonts_), audio_(options.asset_root, options.mixing) {}

void SdlBackend::returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // Setting the threshold by hand also turns off glibc's automatic raising of it, so blocks of 256
  // KiB and more keep getting their own mapping.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

std::unique_ptr<SdlBackend> SdlBackend::create(const Options& options, std::string& error) {
  // The size is checked before it becomes a buffer: an offscreen surface (or a screenshot)
  // of an absurd size would ask for gigabytes.
  const float max_side = static_cast<float>(kMaxImageSide);
  // Written as a negated test so that NaN fails too. From 0.5 up, lround below gives at least 1
  // pixel.
  if (!(options.size.width >= 0.5f && options.size.height >= 0.5f)) {
    error = "drawing size must be positive";
    return nullptr;
  }
  if (!(options.size.width <= max_side && options.size.height <= max_side)) {
    char text[96];
    std::snprintf(text, sizeof text, "drawing size %gx%g is larger than %u pixels a side",
                  static_cast<double>(options.size.width), static_cast<double>(options.size.height),
                  static_cast<unsigned>(kMaxImageSide));
    error = text;
    return nullptr;
  }
  // The constructor is private, which std::make_unique cannot reach. From here on, returning null
  // destroys the half-built backend.
  std::unique_ptr<SdlBackend> backend(new SdlBackend(options));
  const int w = static_cast<int>(std::lround(options.size.width));
  const int h = static_cast<int>(std::lround(options.size.height));
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (options.target == Target::Window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    // Set only after the subsystem started, so the destructor's quit pairs with a successful
    // start.
    backend->video_ = true;
#if defined(__EMSCRIPTEN__)
    // The page's canvas: WebGL where the browser has it.
    backend->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (backend->window_ == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    backend->sdl_renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
    if (backend->sdl_renderer_ == nullptr) {
      backend->sdl_renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
#else
    const RendererEvidence evidence = gatherRendererEvidence();
    std::string unused;
    // Whether to try OpenGL is settled before the window exists because it decides a window flag.
    // The same evidence then goes to createWindowRenderer.
    const bool try_gl = shouldTryOpenGl(options.renderer, evidence, unused);
    const Uint32 flags = SDL_WINDOW_SHOWN | (try_gl ? SDL_WINDOW_OPENGL : 0) |
                         (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    backend->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (backend->window_ == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    backend->sdl_renderer_ =
        createWindowRenderer(backend->window_, options.renderer, evidence, backend->renderer_line_);
#endif
  } else {
    // XRGB8888: no destination alpha, so blended pixels compare exactly.
    backend->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (backend->surface_ == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    backend->sdl_renderer_ = SDL_CreateSoftwareRenderer(backend->surface_);
  }
  // One check for all the branches above, whichever call tried to make the renderer last.
  if (backend->sdl_renderer_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  backend->renderer_ = std::make_unique<SdlRenderer>(backend->sdl_renderer_, backend->fonts_,
                                                     options.target == Target::Window);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(backend->sdl_renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    // Exactly one of the two is non-null here: the surface offscreen, the window otherwise.
    backend->renderer_->setSoftwareTarget(backend->surface_, backend->window_);
  }
  // Sound is optional: without a device the preload is skipped and the backend is still returned.
  if (options.audio && backend->audio_.open()) {
    backend->audio_.preloadEffects(options.effects);
  }
  return backend;
}

SdlBackend::~SdlBackend() {
  // A sound device still opening on its own thread is starting SDL's audio: SDL's video is
  // not stopped at the same time.
  audio_.endOpening();
  renderer_.reset();  // textures before their renderer
  // The renderer goes before the surface or window it draws to. The null checks matter because
  // `create` can give up before any of these exist.
  if (sdl_renderer_ != nullptr) SDL_DestroyRenderer(sdl_renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pointers lead into this object, so the Platform must not be used after the backend is
// destroyed.
Platform SdlBackend::platform() {
  Platform p;
  p.images = &images_;
  p.renderer = renderer_.get();
  p.audio = &audio_;
  p.fonts = &metrics_;
  p.urls = this;
  p.log = this;
  return p;
}

Size SdlBackend::drawableSize() const {
  // Stays 0 by 0 when there is no renderer or the query fails.
  int w = 0, h = 0;
  if (sdl_renderer_ != nullptr) SDL_GetRendererOutputSize(sdl_renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlBackend::savePng(const std::string& file, std::string& error) {
  // Offscreen, the surface already holds the pixels; a window's must first be read back into a
  // temporary surface.
  if (surface_ != nullptr) {
    return savePngFile(surface_, file, error);
  }
  const Size size = drawableSize();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(size.width), static_cast<int>(size.height), 32, SDL_PIXELFORMAT_RGB888);
  bool ok = shot != nullptr && SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_RGB888,
                                                    shot->pixels, shot->pitch) == 0;
  // Taken only when the surface or the read failed; savePngFile gets `error` itself for its own
  // failures.
  if (!ok) error = SDL_GetError();
  ok = ok && savePngFile(shot, file, error);
  if (shot != nullptr) SDL_FreeSurface(shot);
  return ok;
}

void SdlBackend::openUrl(const std::string& url) {
  std::fprintf(stderr, "open-URL request: %s\n", url.c_str());
}

void SdlBackend::write(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace engine::sdl
