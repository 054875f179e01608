// The desktop player: an SDL window running the game as the platform's application layer
// would, through the two native entries.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/native_entry.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/sdl/sdl_backend.h"
#include "hosts/common/frame_step.h"
#include "hosts/common/frame_transform.h"
#include "hosts/common/pointer_touches.h"
#include "hosts/desktop.h"
#include "hosts/desktop/play_options.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Before SDL starts: with no display named at all, say so without SDL's own complaints.
bool displayNamed() {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  for (const char* name : names) {
    const char* value = SDL_getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool displayAvailable() {
  // Without a display SDL quietly picks its offscreen driver; a window there shows nothing,
  // so it counts as no display unless the caller chose that driver on purpose.
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  return chosen != nullptr && name == chosen;
}

// The left mouse button is touch 0. SDL gives mouse positions in window units; the frame is
// drawn over the whole window, whose drawing size may differ from them (high density).
class MouseTouches {
 public:
  MouseTouches(SDL_Window* window, engine::Size drawable)
      : window_(window), drawable_(drawable), touches_(frameNow()) {}

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) return;
        touches_.setTransform(frameNow());
        touches_.press(kMouseTouch, at(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        touches_.setTransform(frameNow());
        touches_.move(kMouseTouch, at(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return;
        touches_.setTransform(frameNow());
        touches_.release(kMouseTouch, at(event.button.x, event.button.y));
        break;
      default:
        break;
    }
  }

 private:
  static constexpr int kMouseTouch = 0;

  static engine::Point at(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

  hosts::FrameTransform frameNow() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return hosts::FrameTransform::stretched(drawable_,
                                            {static_cast<float>(w), static_cast<float>(h)});
  }

  SDL_Window* window_;
  engine::Size drawable_;
  hosts::PointerTouches touches_;
};

// Minimising or hiding sends the game to the background; restoring brings it back. A window
// that was uncovered, resized or restored has lost its picture: the next frame redraws it
// even if nothing in the game changed.
class Lifecycle {
 public:
  void handle(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        engine::director().requestRedraw();
        break;
      default:
        break;
    }
    switch (event.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        if (!background_) {
          background_ = true;
          if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED:
        engine::director().requestRedraw();
        if (background_) {
          background_ = false;
          if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
        }
        break;
      default:
        break;
    }
  }
  bool inBackground() const { return background_; }

 private:
  bool background_ = false;
};

// Says in one line why the store cannot be used and gives the exit status: 1 when the game is
// already running, 2 when --store is not a file; 0 when the store is free.
int refusedStore(engine::StoreOpen state, const std::string& store) {
  if (state == engine::StoreOpen::InUse) {
    std::fprintf(stderr,
                 "hidden-objects play: the game is already running (its progress '%s' is in "
                 "use)\n",
                 store.c_str());
    return 1;
  }
  if (const char* refused = engine::storeRefusal(state)) {
    std::fprintf(stderr, "hidden-objects play: --store '%s' %s\n", store.c_str(), refused);
    return 2;
  }
  return 0;
}

}  // namespace

int runPlay(int argc, char** argv) {
  const Uint64 started = SDL_GetPerformanceCounter();
  desktop::PlayOptions options;
  std::string error;
  if (!desktop::parsePlayOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "hidden-objects play: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: hidden-objects play [--size WxH] [--assets DIR] [--store FILE]\n"
                 "       [--renderer software|opengl|auto] [--redraw changed|always]\n"
                 "       [--audio background|wait|off]\n");
    return 2;
  }
  if (!displayNamed() || SDL_Init(SDL_INIT_VIDEO) != 0 || !displayAvailable()) {
    std::fprintf(stderr,
                 "hidden-objects play: no display available; run the game headless with "
                 "`hidden-objects replay SCRIPT` instead\n");
    SDL_Quit();
    return 1;
  }
  if (options.assets.empty()) options.assets = desktop::defaultAssetDir();
  if (options.store.empty()) options.store = desktop::defaultStorePath();
  // Two copies on one store would save over each other's progress: a second one stops here,
  // before its window opens.
  if (const int status = refusedStore(engine::KeyValueStore::probe(options.store), options.store)) {
    SDL_Quit();
    return status;
  }

  engine::sdl::SdlBackend::Options backend_options;
  backend_options.target = engine::sdl::SdlBackend::Target::Window;
  backend_options.size = {static_cast<float>(options.width), static_cast<float>(options.height)};
  backend_options.asset_root = options.assets;
  backend_options.renderer = options.renderer;
  backend_options.audio = options.audio == desktop::AudioOpening::Wait;
  auto backend = engine::sdl::SdlBackend::create(backend_options, error);
  if (backend == nullptr) {
    std::fprintf(stderr, "hidden-objects play: cannot open a window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  std::fprintf(stderr, "%s\n", backend->rendererLine().c_str());
  engine::sdl::SdlAudio& audio = backend->audio();
  if (options.audio == desktop::AudioOpening::Background)
    audio.openInBackground(audio.effectFilesInAssets());
  const engine::Size drawable = backend->drawableSize();
  engine::install(backend->platform(), {options.assets, options.store});
  // A copy that took the store between the first look and now.
  if (const int status = refusedStore(engine::store().state(), options.store)) {
    engine::shutdown();
    backend.reset();
    SDL_Quit();
    return status;
  }
  hoModuleLoad(nullptr);
  hoNativeInit(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
  engine::director().setRedrawEveryFrame(options.redraw_every_frame);

  MouseTouches mouse(backend->window(), drawable);
  Lifecycle lifecycle;
  const Uint64 ticks_per_second = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  for (long frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = false;
      } else if (event.type == SDL_WINDOWEVENT) {
        lifecycle.handle(event.window);
      } else {
        mouse.handle(event);
      }
    }
    if (!running) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - last) / static_cast<double>(ticks_per_second);
    last = now;
    audio.poll();
    engine::director().frame(frame == 0 ? 0.0 : hosts::frameStep(elapsed));
    if (frame == 0) {
      std::fprintf(stderr, "play: first frame shown %.0f ms after start\n",
                   1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - started) /
                       static_cast<double>(ticks_per_second));
    }
    // The software renderer ignores vsync: wait out the rest of the 60 Hz frame.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                         static_cast<double>(ticks_per_second);
    if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
  }
  if (!engine::store().flush())
    std::fprintf(stderr, "hidden-objects play: could not save progress\n");
  engine::shutdown();
  backend.reset();
  SDL_Quit();
  return 0;
}
