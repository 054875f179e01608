#pragma once

#include <string>

namespace desktop {

class PlayerWindow;

// The player's window kept from one start to the next in its window file (window_settings.h).

// Puts the saved window back as far as it still fits the screens: its size and place (a size
// whose place is off the screens now is centred), then maximised and full screen. A missing file
// changes nothing; a damaged or foreign one is ignored with one line on stderr.
void restoreRememberedWindow(PlayerWindow& window, const std::string& path);

// Saves the window as it is now; a failure is one line on stderr (the game is not affected).
void rememberWindow(const PlayerWindow& window, const std::string& path);

}  // namespace desktop
