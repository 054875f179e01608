#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One synthesised sound: a file name and its bytes.
struct Sound {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The game's effects, as MP3 files under the ".mp3" names the game asks for, and its looping
// background track "bg.wav", a mu-law WAVE file (a quarter of the size of 16-bit PCM at the
// effects' rate). A sound whose encoding failed has no bytes.
std::vector<Sound> makeSounds();

}  // namespace assetgen
