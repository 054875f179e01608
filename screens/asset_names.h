#pragma once

// The file and font names that more than one place of the game asks for. A name used once
// stands in the layout row or the call that uses it.

namespace screens {

// The looping background music the launch starts.
inline constexpr const char* kBackgroundMusic = "bg.wav";
// The click of every button but a level card.
inline constexpr const char* kButtonClick = "Button.mp3";

// The font of the level's clock, score and best-score numbers, and of the floating "+10" and
// "-5".
inline constexpr const char* kHudFont = "Marker Felt";
inline constexpr const char* kFloatingFont = "SnowForSanta";

// The particles drifting behind the title and the level select screen.
inline constexpr const char* kBackgroundParticles = "bg_particle.plist";
// The spark of a find and the hint marker: the same flying particle effect.
inline constexpr const char* kMarkerParticles = "hint_position.plist";

// The level's overlays (pause, level complete, game over) share their shade and the images of
// their home and restart buttons.
inline constexpr const char* kOverlayShade = "tranceparant.png";
inline constexpr const char* kHomeButtonImage = "level_btn.png";
inline constexpr const char* kRestartButtonImage = "reset_btn.png";

}  // namespace screens
