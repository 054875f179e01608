#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One synthesised sound: a file name and its bytes (a RIFF WAVE file).
struct Sound {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The game's effects and its looping background track.
//
// Every file holds 16-bit mono PCM WAVE data, also the ones named ".mp3": the game asks for
// the effects under those names, and SDL_mixer decides a file's format from its content, not
// its name, so WAVE data under an ".mp3" name plays as it should. Encoding real MP3 would add
// an encoder to the build for no audible gain.
std::vector<Sound> makeSounds();

}  // namespace assetgen
