#pragma once

// The sample rate a sound file holds, read from its own header: the browser's pack mixes at
// the highest rate among its sounds.

#include <cstdint>
#include <optional>
#include <span>

namespace packcheck {

// The rate in Hz of the sound whose file's bytes (its start, at least its headers) are
// `bytes`: WAV, AIFF, VOC, Ogg Vorbis, Ogg Opus (decoded at 48 kHz), FLAC and MP3 (past an
// ID3v2 tag). Nothing when the format is another or its header is damaged or cut short.
std::optional<int> soundSampleRate(std::span<const std::uint8_t> bytes);

}  // namespace packcheck
