/*
 * Carries the player's window across runs by joining the window file's reader and writer to
 * PlayerWindow and SDL's display queries. On the way in, the saved values are read, measured
 * against the current screens and decorations, and handed to restore; on the way out, the window's
 * own settings are written as they stand.
 */
#include "hosts/desktop/window_memory.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "hosts/desktop/player_window.h"
#include "hosts/desktop/window_settings.h"

namespace desktop {

namespace {

std::vector<ScreenArea> usableAreas() {
  std::vector<ScreenArea> areas;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect r{0, 0, 0, 0};
    // A display whose bounds cannot be had is left out, so nothing is judged to fit on it.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

}  // namespace

void restoreRememberedWindow(PlayerWindow& window, const std::string& path) {
  WindowSettings saved;
  std::string reason;
  switch (readWindowSettings(path, saved, reason)) {
    case WindowFileRead::Missing:
      return;
    case WindowFileRead::Ignored:
      std::fprintf(stderr, "hidden-objects play: ignoring the window file '%s': %s\n", path.c_str(),
                   reason.c_str());
      return;
    case WindowFileRead::Read:
      break;
  }
  Decorations d;
  // Without decoration sizes the fit is judged on the window's inside alone.
  if (SDL_GetWindowBordersSize(window.sdlWindow(), &d.top, &d.left, &d.bottom, &d.right) != 0)
    d = {};
  const std::vector<ScreenArea> areas = usableAreas();
  const SavedFit fit = fitOnScreens(saved, areas, d);
  SDL_Rect usable{0, 0, 0, 0};
  if (fit.size && !fit.position &&
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window.sdlWindow()), &usable) == 0) {
    // A size without its place (the place is off the screens now): centred, decorations too.
    saved.x = usable.x + d.left + (usable.w - d.left - d.right - saved.width) / 2;
    // The saved place is that of the inside, so the top decoration is added back after centring
    // the outer size: with a usable height of 1040 from y 0, a title bar of 30 and a height of
    // 450, y is 30 + (1040 - 30 - 450) / 2 = 310.
    saved.y = usable.y + d.top + (usable.h - d.top - d.bottom - saved.height) / 2;
    window.restore(saved, true, true);
    return;
  }
  window.restore(saved, fit.size, fit.position);
}

void rememberWindow(const PlayerWindow& window, const std::string& path) {
  std::string reason;
  if (!writeWindowSettings(path, window.settings(), reason))
    std::fprintf(stderr, "hidden-objects play: could not save the window to '%s': %s\n",
                 path.c_str(), reason.c_str());
}

}  // namespace desktop
