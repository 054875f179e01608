// The browser host: the game on the page's canvas, as the platform's application layer would
// run it. It draws through the SDL backend into a 1024x768 drawing buffer that the page's CSS
// fits to the window at 4:3, turns mouse and touch input into touches, sends the game to the
// background while the tab is hidden, the phone is held upright or another tab has taken the
// game over, keeps the store in IndexedDB, and answers the page's state hook. While nothing
// is due it asks for no animation frames: a timeout wakes it when the game's next change is
// due, an input event or a change of the page's state at once; and while nothing can be
// heard the audio output is suspended. The canvas keeps its drawing buffer between frames, so
// a frame draws only what changed; one after the buffer may have lost its pixels is whole. Input
// waits until the page has written the pack's later part (the pictures of the screens after the
// title) into the file system: any tap may open a screen that draws them.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/native_entry.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/sdl/sdl_backend.h"
#include "hosts/common/frame_step.h"
#include "screens/design_space.h"
#include "screens/pack_manifest.h"
#include "web/audio_output.h"
#include "web/browser_input.h"
#include "web/browser_store.h"
#include "web/canvas_output.h"
#include "web/frame_stats.h"
#include "web/game_state.h"
#include "web/mixing_rate.h"

namespace {

// The file-packer puts the asset pack here; the store lives in the IndexedDB folder.
constexpr const char* kAssetRoot = "/assets";
constexpr const char* kStoreFolder = "/persist";
constexpr const char* kStorePath = "/persist/progress";

// Input held while the later part is on its way; past this many events, pointer motion is
// dropped (presses and releases are still kept, in order).
constexpr std::size_t kMaxHeldEvents = 4096;

// Why the game is in the background; it is while any of these holds.
enum BackgroundReason : unsigned {
  kTabHidden = 1u << 0,
  kUpright = 1u << 1,    // a phone held upright: the page asks to turn it
  kHandedOver = 1u << 2  // another tab plays now; this one never comes back
};

// Everything lives at namespace scope: the browser calls frame() after main has returned.
struct Host {
  unsigned background_reasons = 0;
  std::unique_ptr<engine::sdl::SdlBackend> backend;
  std::optional<web::BrowserInput> input;
  web::FrameStats stats;
  web::HostStatus status;
  double last_frame_ms = -1;
  // While asleep (status.asleep) the main loop is paused until `wake`; `idle_seconds` is how
  // long from the last frame's start nothing was due, which the next frame's step counts in
  // full.
  long wake_timeout = 0;
  double idle_seconds = 0;
  std::vector<SDL_Event> held_input;
  // The director's frames handed to the renderer, as last seen.
  std::uint64_t frames_drawn = 0;
  // Drawn frames to pass before the next damage check (web_check_damage); -1: none asked.
  long check_after_drawn = -1;
};
Host host;

// The rate the game's sound is mixed at: the highest sample rate among the pack's sounds, which
// the first part carries (mixing faster adds nothing that can be heard, and costs the page's
// main thread more; the browser converts to the speakers' rate).
constexpr const char* kMixingRateFile = "/assets/.mixing-rate";

// Sleeping for less than this is left to the animation frames' own pace.
constexpr double kShortestSleepSeconds = 2.0 / 60.0;

void wake() {
  if (!host.status.asleep) return;
  host.status.asleep = false;
  if (host.wake_timeout != 0) emscripten_clear_timeout(host.wake_timeout);
  host.wake_timeout = 0;
  emscripten_resume_main_loop();
}

void onWakeTimeout(void*) {
  host.wake_timeout = 0;
  wake();
}

// Every event SDL takes from the page (input, focus) passes here as it is queued.
int wakeOnEvent(void*, SDL_Event*) {
  wake();
  return 0;
}

// After a frame: no animation frames until the game's next change is due.
void sleepUntilDue(double frame_start_ms) {
  engine::Director& director = engine::director();
  const double due = director.nextDue();
  if (due < kShortestSleepSeconds) return;
  const double spent = (emscripten_get_now() - frame_start_ms) / 1000.0;
  host.idle_seconds = director.isAnimating() ? spent + due : 0;
  host.status.asleep = true;
  emscripten_pause_main_loop();
  if (!std::isinf(due))
    host.wake_timeout = emscripten_set_timeout(onWakeTimeout, due * 1000.0, nullptr);
}

// Silence is not fed to the audio output: it is suspended while nothing can be heard.
void updateAudioOutput() {
  const bool audible = host.backend->audio().isAudible();
  if (audible == host.status.audio_output_running) return;
  host.status.audio_output_running = audible;
  setAudioOutputRunning(audible);
}

void enterBackground() {
  if (host.status.background) return;
  host.status.background = true;
  host.held_input.clear();
  host.status.held_input = 0;
  if (!host.status.launched) return;
  host.input->cancelAll();
  if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
  // A hidden tab may be closed without another word: keep what is stored now.
  if (!engine::store().flush()) std::fprintf(stderr, "web: could not save progress\n");
}

void enterForeground() {
  if (!host.status.background) return;
  host.status.background = false;
  // The time spent hidden is not game time.
  host.last_frame_ms = -1;
  if (!host.status.launched) return;
  if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
}

void setBackgroundReason(BackgroundReason reason, bool holds) {
  wake();
  if (holds) {
    host.background_reasons |= reason;
  } else if ((host.background_reasons & kHandedOver) == 0) {
    host.background_reasons &= ~static_cast<unsigned>(reason);
  }
  host.status.upright = (host.background_reasons & kUpright) != 0;
  host.status.handed_over = (host.background_reasons & kHandedOver) != 0;
  if (host.background_reasons != 0) {
    enterBackground();
  } else {
    enterForeground();
  }
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  setBackgroundReason(kTabHidden, event->hidden);
  return EM_FALSE;
}

void launch() {
  const engine::Size drawable = host.backend->drawableSize();
  engine::Platform platform = host.backend->platform();
  platform.store_observer = &web::browserStore();
  engine::install(platform, {kAssetRoot, kStorePath});
  hoModuleLoad(nullptr);
  hoNativeInit(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
  host.input.emplace(host.backend->window(), drawable);
  host.status.launched = true;
  // Hidden while the store was loading: the game starts in the background.
  if (host.status.background) {
    host.status.background = false;
    enterBackground();
  }
}

// The frame just drawn, read back, against the same frame drawn whole over it.
void checkDamage() {
  engine::sdl::SdlRenderer& renderer = host.backend->renderer();
  const bool damage_only = renderer.damageOnlyLastFrame();
  const double damaged_area = static_cast<double>(renderer.damagedArea());
  web::keepCanvasPixels();
  renderer.drawWholeNext();
  renderer.render(engine::director().buildRenderList(), engine::director().winSize());
  web::compareCanvasWithKept(damage_only, damaged_area);
}

// Counts the frame drawn, if one was, by how it was drawn.
void countDrawnFrame() {
  const std::uint64_t drawn = engine::director().framesDrawn();
  if (drawn == host.frames_drawn) return;
  host.frames_drawn = drawn;
  if (host.backend->renderer().damageOnlyLastFrame()) {
    ++host.status.damage_only_frames;
  } else {
    ++host.status.whole_frames;
  }
  if (host.check_after_drawn >= 0 && host.check_after_drawn-- == 0) checkDamage();
}

void frame() {
  ++host.status.frames;
  SDL_Event event;
  if (!host.status.launched) {
    while (SDL_PollEvent(&event)) {
    }
    if (!web::browserStore().ready()) return;
    host.status.store_ready_ms = emscripten_get_now();
    launch();
  }
  // Input held for the later part reaches the game, in order, once the part is in.
  if (host.status.later_files && !host.held_input.empty()) {
    for (const SDL_Event& held : host.held_input) host.input->handle(held);
    host.held_input.clear();
    host.status.held_input = 0;
  }
  // Input in the background would reach the game only when it comes back, out of place.
  while (SDL_PollEvent(&event)) {
    if (host.status.background) continue;
    if (host.status.later_files) {
      host.input->handle(event);
    } else if (host.held_input.size() < kMaxHeldEvents ||
               (event.type != SDL_MOUSEMOTION && event.type != SDL_FINGERMOTION)) {
      host.held_input.push_back(event);
      host.status.held_input = static_cast<int>(host.held_input.size());
    }
  }

  // The drawing buffer may hold something else than the last frame: this one is whole.
  if (host.status.canvas_preserved && web::canvasOutputChanged()) {
    host.backend->renderer().drawWholeNext();
    engine::director().requestRedraw();
  }

  const double start = emscripten_get_now();
  const double interval = host.last_frame_ms < 0 ? 0 : start - host.last_frame_ms;
  engine::director().frame(hosts::frameStep(interval / 1000.0, host.idle_seconds));
  host.idle_seconds = 0;
  const double end = emscripten_get_now();
  if (host.last_frame_ms >= 0) host.stats.add(end - start, interval);
  host.last_frame_ms = start;
  if (host.status.first_frame_ms < 0) host.status.first_frame_ms = end;
  countDrawnFrame();
  updateAudioOutput();
  sleepUntilDue(start);
}

}  // namespace

// State hook read by the page (window.gameState) and the browser tests. The text stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
  static std::string json;
  host.status.frame_ms = host.stats.summary();
  host.status.store = &web::browserStore();
  host.status.audio = host.backend != nullptr ? &host.backend->audio() : nullptr;
  json = web::gameStateJson(host.status);
  return json.c_str();
}

// The page: the phone is held upright (1) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_upright(int upright) {
  setBackgroundReason(kUpright, upright != 0);
}

// The page: another tab takes the game over. The game goes to the background for good, which
// flushes the store; the page waits for the store's sync before it lets the other tab start.
extern "C" EMSCRIPTEN_KEEPALIVE void web_hand_over() {
  setBackgroundReason(kHandedOver, true);
}

// The page: the pack's later part is in the file system; held input goes to the game in the
// next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void web_later_files_arrived() {
  host.status.later_files = true;
  wake();
}

// The page: the canvas's WebGL context was lost or restored, or its size was set; the next
// frame is drawn whole.
extern "C" EMSCRIPTEN_KEEPALIVE void web_canvas_changed() {
  wake();
}

// Tests: once `after_drawn_frames` more frames have been drawn, the next one drawn is read
// back and drawn whole over itself, and the two are compared (Module.hoDamageChecks).
extern "C" EMSCRIPTEN_KEEPALIVE void web_check_damage(int after_drawn_frames) {
  host.check_after_drawn = after_drawn_frames < 0 ? 0 : after_drawn_frames;
  wake();
}

int main() {
  host.status.runtime_ms = emscripten_get_now();
  SDL_SetMainReady();
  // Fingers arrive as touches of their own; SDL's mouse events made from them are not needed.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  engine::sdl::SdlBackend::Options options;
  options.target = engine::sdl::SdlBackend::Target::Window;
  // The drawing buffer is the design size; the page's CSS scales it.
  options.size = screens::kDesignSize;
  options.asset_root = kAssetRoot;
  const int mixing_rate = packMixingRate(kMixingRateFile);
  options.mixing = {mixing_rate, mixingBufferSamples(mixing_rate)};
  prepareAudioOutput(mixing_rate);
  // Decoded when the device opens, so that the first tap sounds at once.
  options.effects = screens::packFileNames(screens::PackFileKind::Effect);
  std::string error;
  web::preserveCanvasDrawing();
  host.backend = engine::sdl::SdlBackend::create(options, error);
  if (host.backend == nullptr) {
    std::fprintf(stderr, "web: cannot draw on the page: %s\n", error.c_str());
    return 1;
  }
  host.status.canvas_preserved = web::canvasPreservesDrawing();
  web::canvasOutputChanged();  // the canvas as SDL left it is the one drawn on
  if (host.status.canvas_preserved) {
    host.backend->renderer().setPreservedOutput(true);
  } else {
    std::fprintf(stderr,
                 "web: the canvas does not keep its drawing buffer; every frame is drawn whole\n");
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
      visibility.hidden)
    setBackgroundReason(kTabHidden, true);

  SDL_AddEventWatch(wakeOnEvent, nullptr);
  // The game starts in the first frame after the store's first load from IndexedDB.
  web::browserStore().mount(kStoreFolder);
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
