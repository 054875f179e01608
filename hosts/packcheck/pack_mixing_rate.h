#pragma once

// The rate the browser mixes a pack's sound at: the highest sample rate among the sounds the
// game names (effects and music), so that none loses its highs, within a range the page's
// audio output takes.

#include <string>
#include <vector>

namespace packcheck {

inline constexpr int kMinMixingRate = 8000;
inline constexpr int kMaxMixingRate = 48000;
// For a pack that names no sound it can read, and for a sound whose rate cannot be read.
inline constexpr int kDefaultMixingRate = 44100;

// The mixing rate for the pack in `pack_dir`; each sound that is missing or whose rate cannot
// be read counts as kDefaultMixingRate and adds a line to `notes`.
int packMixingRate(const std::string& pack_dir, std::vector<std::string>& notes);

// `rate` held to kMinMixingRate ... kMaxMixingRate.
int clampedMixingRate(int rate);

}  // namespace packcheck
