/*
 * Keeps a frame of fixed size fitted into a window that may be resized, maximised, hidden or made
 * full screen. Each change of size goes through `refit`, which updates both the mapping used for
 * input and the place the renderer draws to. Window events and `setAway` together decide when the
 * application is told to enter the background or come back. The last normal size and position are
 * tracked apart from the window's current ones, so that `settings` can save them and `restore` can
 * put them back.
 */
#include "hosts/desktop/player_window.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_renderer.h"

namespace desktop {

namespace {

engine::Size windowUnits(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Size outputPixels(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Rect toSdl(const engine::Rect& r) {
  return {static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
          static_cast<int>(r.size.width), static_cast<int>(r.size.height)};
}

}  // namespace

engine::Size defaultWindowSize(engine::Size frame, engine::Size usable) {
  // Written as negated comparisons so that a NaN size also counts as not fitting. A usable area of
  // zero gives no positive fit, and the frame's own size is returned.
  if (!(usable.width >= frame.width) || !(usable.height >= frame.height)) {
    const engine::Size fitted = hosts::FrameTransform::fitted(frame, usable).placement.size;
    if (fitted.width > 0 && fitted.height > 0) return fitted;
  }
  return frame;
}

PlayerWindow::PlayerWindow(SDL_Window* window, engine::sdl::SdlRenderer& renderer,
                           engine::Size frame)
    : window_(window), renderer_(renderer), frame_(frame) {
  // Smaller than a quarter of the design size nothing can be told apart any more.
  SDL_SetWindowMinimumSize(window_, 256, 192);
  SDL_GetWindowSize(window_, &normal_width_, &normal_height_);
  SDL_GetWindowPosition(window_, &normal_x_, &normal_y_);
  refit();
}

void PlayerWindow::refit() {
  transform_ = hosts::FrameTransform::fitted(frame_, windowUnits(window_));
  // The same fit in the renderer's pixels, which differ from window units on dense displays.
  renderer_.setPresentation(toSdl(
      hosts::FrameTransform::fitted(frame_, outputPixels(renderer_.sdlRenderer())).placement));
  // The game may have nothing new to draw, yet the frame has to appear at its new place.
  engine::director().requestRedraw();
}

bool PlayerWindow::isFullscreen() const {
  // SDL's desktop flag includes the bit of plain SDL_WINDOW_FULLSCREEN, so this holds in either
  // full-screen mode.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool PlayerWindow::isMaximized() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

void PlayerWindow::setFullscreen(bool on) {
  // Asking for full screen twice must not reach the next line, which would overwrite the
  // remembered state with that of the full-screen window.
  if (on == isFullscreen()) return;
  if (on) return_maximized_ = isMaximized();
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Leaving full screen puts back the window's normal size; a window that was maximised
  // before is maximised again.
  if (!on && return_maximized_) SDL_MaximizeWindow(window_);
  refit();  // the size-changed event follows; the frame is placed at once all the same
}

void PlayerWindow::noteNormalPlace() {
  constexpr Uint32 kNotNormal =
      SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP;
  // An 800 x 600 window that is maximised keeps 800 x 600 here, so that is what gets saved.
  if ((SDL_GetWindowFlags(window_) & kNotNormal) != 0) return;
  SDL_GetWindowSize(window_, &normal_width_, &normal_height_);
  SDL_GetWindowPosition(window_, &normal_x_, &normal_y_);
}

WindowSettings PlayerWindow::settings() const {
  WindowSettings s;
  s.width = normal_width_;
  s.height = normal_height_;
  s.has_position = true;
  s.x = normal_x_;
  s.y = normal_y_;
  s.fullscreen = isFullscreen();
  s.maximized = s.fullscreen ? return_maximized_ : isMaximized();
  return s;
}

// The position is used only together with the size. The normal place is set before maximising, so
// that leaving the maximised state has somewhere to return to, and is recorded directly because
// `noteNormalPlace` skips events that arrive once the window is maximised.
void PlayerWindow::restore(const WindowSettings& saved, bool with_size, bool with_position) {
  if (with_size) {
    SDL_SetWindowSize(window_, saved.width, saved.height);
    if (with_position) SDL_SetWindowPosition(window_, saved.x, saved.y);
    normal_width_ = saved.width;
    normal_height_ = saved.height;
    if (with_position) {
      normal_x_ = saved.x;
      normal_y_ = saved.y;
    }
  }
  if (saved.maximized) SDL_MaximizeWindow(window_);
  if (saved.fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The maximise may not have reached the window manager yet: the saved state says what
    // leaving full screen returns to.
    return_maximized_ = saved.maximized;
  }
  refit();
}

void PlayerWindow::setAway(bool away) {
  if (away == away_) return;
  away_ = away;
  updateLifecycle();
}

// Being hidden and being away count as one background state, and only its changes are passed on. A
// minimised window that then counts as away causes a single call, and coming back needs both to
// clear.
void PlayerWindow::updateLifecycle() {
  const bool background = hidden_ || away_;
  if (background == background_) return;
  // Recorded even when there is no application yet; that change is not delivered later.
  background_ = background;
  engine::Application* app = engine::Application::instance();
  if (app == nullptr) return;
  if (background) {
    app->applicationDidEnterBackground();
  } else {
    app->applicationWillEnterForeground();
  }
}

void PlayerWindow::handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
    // Window events are matched by window id, key events are not. Repeats are skipped, or holding
    // F11 would keep switching the mode.
    handleWindow(event.window);
  } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    handleKey(event.key);
  }
}

void PlayerWindow::handleKey(const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    setFullscreen(!isFullscreen());
  } else if (key == SDLK_ESCAPE) {
    // Does nothing in a normal window, where `setFullscreen` returns early.
    setFullscreen(false);
  }
}

void PlayerWindow::handleWindow(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      noteNormalPlace();
      refit();
      break;
    case SDL_WINDOWEVENT_MOVED:
      noteNormalPlace();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // The window's old contents may be lost, so an unchanged frame has to be presented in full
      // again.
      renderer_.presentWholeNext();
      engine::director().requestRedraw();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      updateLifecycle();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    // A minimised window can come back maximised, so this event also ends the hidden state.
    case SDL_WINDOWEVENT_MAXIMIZED:
      renderer_.presentWholeNext();
      engine::director().requestRedraw();
      hidden_ = false;
      updateLifecycle();
      break;
    default:
      break;
  }
}

}  // namespace desktop
