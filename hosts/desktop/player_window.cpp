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
  refit();
}

void PlayerWindow::refit() {
  transform_ = hosts::FrameTransform::fitted(frame_, windowUnits(window_));
  // The same fit in the renderer's pixels, which differ from window units on dense displays.
  renderer_.setPresentation(toSdl(
      hosts::FrameTransform::fitted(frame_, outputPixels(renderer_.sdlRenderer())).placement));
  engine::director().requestRedraw();
}

bool PlayerWindow::isFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void PlayerWindow::setFullscreen(bool on) {
  if (on == isFullscreen()) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  refit();  // the size-changed event follows; the frame is placed at once all the same
}

void PlayerWindow::handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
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
    setFullscreen(false);
  }
}

void PlayerWindow::handleWindow(const SDL_WindowEvent& event) {
  engine::Application* app = engine::Application::instance();
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      refit();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      engine::director().requestRedraw();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!background_) {
        background_ = true;
        if (app != nullptr) app->applicationDidEnterBackground();
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      engine::director().requestRedraw();
      if (background_) {
        background_ = false;
        if (app != nullptr) app->applicationWillEnterForeground();
      }
      break;
    default:
      break;
  }
}

}  // namespace desktop
