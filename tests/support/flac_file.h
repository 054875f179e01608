#pragma once

#include <cstdint>
#include <vector>

namespace testing_world {

// A FLAC stream of `frames` blocks of 4096 mono 16-bit samples at 44.1 kHz, each block one
// constant value: a real FLAC file, written without an encoder.
std::vector<std::uint8_t> constantFlac(int frames);

}  // namespace testing_world
