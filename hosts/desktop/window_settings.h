#pragma once

#include <span>
#include <string>
#include <string_view>

namespace desktop {

// The player's window as it was last closed, kept in a small file of the player's own beside
// the progress (never in the game's store):
//
//   hidden-objects window 1
//   size 1200 450
//   position 83 40
//   maximized 0
//   fullscreen 0
//
// `size` and `position` are those of the window's inside when it is neither maximised nor
// full screen (its normal place, where un-maximising returns to); `position` is left out when
// the window manager does not say where the window is. `maximized` with `fullscreen` 1 means
// the window went full screen from a maximised window. One line each, in this order.
struct WindowSettings {
  int width = 0;
  int height = 0;
  bool has_position = false;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool fullscreen = false;

  bool operator==(const WindowSettings&) const = default;
};

// The file's sizes, as --size takes them, and its positions.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowOffset = 65535;
// A longer file is not one this player wrote.
inline constexpr std::size_t kMaxWindowFileBytes = 512;

std::string formatWindowSettings(const WindowSettings& settings);
// False with `reason` when `text` is not a file formatWindowSettings could have written;
// `out` is only changed on success.
bool parseWindowSettings(std::string_view text, WindowSettings& out, std::string& reason);

// "window" in the progress file's folder.
std::string windowSettingsPath(const std::string& store_path);

enum class WindowFileRead { Missing, Read, Ignored };
// Reads the file at `path`. A missing file is no news (the first start); one that cannot be
// read or is not a window file is Ignored, with `reason` saying why.
WindowFileRead readWindowSettings(const std::string& path, WindowSettings& out,
                                  std::string& reason);
// Writes the file whole or not at all (a temporary file renamed over it); false with `reason`.
bool writeWindowSettings(const std::string& path, const WindowSettings& settings,
                         std::string& reason);

// A display's usable area and the window manager's decorations around a window's inside.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
struct Decorations {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// What of a saved window fits the screens as they are now: its size when the window with its
// decorations fits one usable area, its place when it lies wholly inside one.
struct SavedFit {
  bool size = false;
  bool position = false;
};
SavedFit fitOnScreens(const WindowSettings& saved, std::span<const ScreenArea> usable,
                      Decorations decorations);

}  // namespace desktop
