// The desktop player: an SDL window running the game as the platform's application layer
// would, through the two native entries. The game sees the window's drawing size at launch
// for as long as it runs; later the window may be resized or go full screen, and the frame
// is scaled to fit it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/native_entry.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/sdl/sdl_backend.h"
#include "hosts/desktop.h"
#include "hosts/desktop/flush_report.h"
#include "hosts/desktop/focus_away.h"
#include "hosts/desktop/frame_pacer.h"
#include "hosts/desktop/mouse_touches.h"
#include "hosts/desktop/pack_at_start.h"
#include "hosts/desktop/pause_keys.h"
#include "hosts/desktop/play_options.h"
#include "hosts/desktop/player_window.h"
#include "hosts/desktop/window_memory.h"
#include "hosts/desktop/window_settings.h"
#include "screens/design_space.h"
#include "screens/pack_manifest.h"

namespace {

double secondsSince(Uint64 then) {
  return static_cast<double>(SDL_GetPerformanceCounter() - then) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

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

// The window's size at launch: the one asked for, else the largest of the frame's shape
// that fits the display's usable area (the design size whenever it fits).
engine::Size launchSize(const desktop::PlayOptions& options) {
  if (options.width > 0 && options.height > 0)
    return {static_cast<float>(options.width), static_cast<float>(options.height)};
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return screens::kDesignSize;
  return desktop::defaultWindowSize(screens::kDesignSize,
                                    {static_cast<float>(usable.w), static_cast<float>(usable.h)});
}

// Where a window manager draws decorations, the window with them must fit the usable area
// too: the window shrinks (keeping its shape) before the game sees its size. The manager
// reports its decorations in the first events after the window is shown.
void fitDecorations(SDL_Window* window) {
  SDL_PumpEvents();
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0)
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const engine::Size room{static_cast<float>(usable.w - left - right),
                          static_cast<float>(usable.h - top - bottom)};
  if (w + left + right <= usable.w && h + top + bottom <= usable.h) return;
  const engine::Size fitted =
      desktop::defaultWindowSize({static_cast<float>(w), static_cast<float>(h)}, room);
  const int fw = static_cast<int>(fitted.width), fh = static_cast<int>(fitted.height);
  SDL_SetWindowSize(window, fw, fh);
  // Centred with its decorations: the position is that of the inside.
  SDL_SetWindowPosition(window, usable.x + left + (static_cast<int>(room.width) - fw) / 2,
                        usable.y + top + (static_cast<int>(room.height) - fh) / 2);
}

// Says in one line why the store cannot be used and gives the exit status: 1 when the game is
// already running or its lock cannot be taken, 2 when --store is not a file; 0 when the store
// is free.
int refusedStore(engine::StoreOpen state, const std::string& store) {
  if (state == engine::StoreOpen::InUse) {
    std::fprintf(stderr,
                 "hidden-objects play: the game is already running (its progress '%s' is in "
                 "use)\n",
                 store.c_str());
    return 1;
  }
  if (state == engine::StoreOpen::LockRefused) {
    std::fprintf(stderr, "hidden-objects play: the progress '%s' %s\n", store.c_str(),
                 engine::storeRefusal(state));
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
  engine::sdl::SdlBackend::returnLargeBlocksToTheSystem();
  desktop::PlayOptions options;
  std::string error;
  if (!desktop::parsePlayOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "hidden-objects play: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: hidden-objects play [--size WxH] [--assets DIR] [--store FILE]\n"
                 "       [--renderer software|opengl|auto] [--redraw changed|always]\n"
                 "       [--audio background|wait|off] [--keep-running]\n");
    return 2;
  }
  if (options.assets.empty()) options.assets = desktop::defaultAssetDir();
  if (const int status = desktop::lookAtPackAtStart(options.assets)) return status;
  if (!displayNamed() || SDL_Init(SDL_INIT_VIDEO) != 0 || !displayAvailable()) {
    std::fprintf(stderr,
                 "hidden-objects play: no display available; run the game headless with "
                 "`hidden-objects replay SCRIPT` instead\n");
    SDL_Quit();
    return 1;
  }
  if (options.store.empty()) options.store = desktop::defaultStorePath();
  // Without a place for the progress file, every save would be lost while looking done.
  if (options.store.empty()) {
    std::fprintf(stderr,
                 "hidden-objects play: no folder to keep progress in; set XDG_DATA_HOME or "
                 "HOME, or give --store FILE\n");
    SDL_Quit();
    return 2;
  }
  // Two copies on one store would save over each other's progress: a second one stops here,
  // before its window opens.
  if (const int status = refusedStore(engine::KeyValueStore::probe(options.store), options.store)) {
    SDL_Quit();
    return status;
  }

  engine::sdl::SdlBackend::Options backend_options;
  backend_options.target = engine::sdl::SdlBackend::Target::Window;
  backend_options.size = launchSize(options);
  backend_options.resizable = true;
  backend_options.asset_root = options.assets;
  backend_options.renderer = options.renderer;
  backend_options.audio = options.audio == desktop::AudioOpening::Wait;
  backend_options.effects = screens::packFileNames(screens::PackFileKind::Effect);
  auto backend = engine::sdl::SdlBackend::create(backend_options, error);
  if (backend == nullptr) {
    std::fprintf(stderr, "hidden-objects play: cannot open a window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  std::fprintf(stderr, "%s\n", backend->rendererLine().c_str());
  engine::sdl::SdlAudio& audio = backend->audio();
  if (options.audio == desktop::AudioOpening::Background)
    audio.openInBackground(backend_options.effects);
  if (options.width == 0) fitDecorations(backend->window());
  const engine::Size drawable = backend->drawableSize();
  desktop::FlushReport flush_report;
  engine::Platform platform = backend->platform();
  platform.store_observer = &flush_report;
  engine::install(platform, {options.assets, options.store});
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

  desktop::PlayerWindow window(backend->window(), backend->renderer(), drawable);
  // The window as the player left it, unless --size asks for another one.
  const std::string window_file = desktop::windowSettingsPath(options.store);
  if (options.width == 0) desktop::restoreRememberedWindow(window, window_file);
  desktop::MouseTouches mouse(window);
  desktop::PauseKeys keys;
  desktop::FocusAway focus;
  const Uint32 window_id = SDL_GetWindowID(backend->window());
  desktop::FramePacer pacer;
  bool running = true;
  SDL_Event event;
  bool woken = false;  // the pacer's wait ended on `event`
  for (long frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
    const double now = secondsSince(started);
    for (; woken || SDL_PollEvent(&event); woken = false) {
      if (event.type == SDL_QUIT) {
        running = false;
      } else {
        if (!options.keep_running) focus.handle(event, window_id, now);
        keys.handle(event, window.isFullscreen());  // before Escape may leave full screen
        window.handle(event);
        mouse.handle(event);
      }
    }
    if (!running) break;
    window.setAway(focus.away(now));
    const double step = pacer.beginFrame();
    audio.poll();
    engine::director().frame(step);
    keys.afterFrame();
    if (frame == 0) {
      std::fprintf(stderr, "play: first frame shown %.0f ms after start\n",
                   1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - started) /
                       static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    // Asleep until the game has something to show or an event comes; while the sound device
    // is still opening, each frame hands it what was asked meanwhile.
    // A focus loss wakes the player when its grace time ends.
    engine::Director& director = engine::director();
    double due = audio.isOpening() ? 0.0 : director.nextDue();
    if (const double away = focus.secondsUntilAway(secondsSince(started)); away >= 0)
      due = std::min(due, away);
    woken = pacer.endFrame(due, director.isAnimating(), event);
  }
  desktop::rememberWindow(window, window_file);
  flush_report.closing();
  engine::store().flush();
  engine::shutdown();
  backend.reset();
  SDL_Quit();
  // Progress that could not be saved at some point is a failure the caller should hear of.
  return flush_report.failures() > 0 ? 3 : 0;
}
