#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Sound file encoders for mono 16-bit samples at `rate` samples a second. Both give the same
// bytes for the same samples on every run.

// MPEG audio layer III through LAME, constant bit rate, without ID3 or VBR tags; empty when
// the encoder fails.
std::vector<std::uint8_t> mp3File(const std::vector<std::int16_t>& samples, int rate);

// A RIFF WAVE file of G.711 mu-law samples: one byte a sample with the dynamic range of about
// 14 bits, half the size of 16-bit PCM, and read by every WAVE player that SDL_mixer has.
std::vector<std::uint8_t> muLawWave(const std::vector<std::int16_t>& samples, int rate);

}  // namespace assetgen
