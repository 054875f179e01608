// Sound files from the generator: mu-law WAVE read back by SDL, MP3 as a run of whole frames.
#include "tools/assetgen/sound_files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

std::vector<std::int16_t> sine(double seconds, int rate, double hz, double gain) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::int16_t>(
        std::lround(gain * 32767 * std::sin(6.283185307179586 * hz * i / rate)));
  }
  return out;
}

TEST(MuLawWave, KnownCodesForTheRangesEnds) {
  // G.711: silence is 0xFF, the loudest positive 0x80, the loudest negative 0x00.
  const struct {
    std::int16_t sample;
    std::uint8_t code;
  } table[] = {{0, 0xff}, {-1, 0x7f}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xce}, {-1000, 0x4e}};
  for (const auto& row : table) {
    const std::vector<std::uint8_t> file = assetgen::muLawWave({row.sample}, 8000);
    ASSERT_GE(file.size(), 59u);
    EXPECT_EQ(file[58], row.code) << row.sample;
  }
}

TEST(MuLawWave, SdlReadsItBackCloseToTheSamples) {
  const std::vector<std::int16_t> samples = sine(0.25, 11025, 440, 0.8);
  const std::vector<std::uint8_t> file = assetgen::muLawWave(samples, 11025);
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* io = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  ASSERT_NE(SDL_LoadWAV_RW(io, 1, &spec, &data, &length), nullptr) << SDL_GetError();
  EXPECT_EQ(spec.freq, 11025);
  EXPECT_EQ(spec.channels, 1);
  ASSERT_EQ(spec.format, AUDIO_S16SYS);
  ASSERT_EQ(length, samples.size() * 2);
  const auto* back = reinterpret_cast<const std::int16_t*>(data);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Mu-law keeps about 4 bits of mantissa: the error grows with the magnitude.
    const int tolerance = 8 + std::abs(samples[i]) / 16;
    ASSERT_LE(std::abs(back[i] - samples[i]), tolerance) << "sample " << i;
  }
  SDL_FreeWAV(data);
}

TEST(Mp3File, IsARunOfWholeLayerThreeFramesCoveringTheSound) {
  const int rate = 22050;
  const std::vector<std::int16_t> samples = sine(0.5, rate, 660, 0.5);
  const std::vector<std::uint8_t> mp3 = assetgen::mp3File(samples, rate);
  ASSERT_GT(mp3.size(), 4u);
  // MPEG-2 layer III at 22.05 kHz: 576 samples and 72 × bitrate / rate (+ padding) bytes a
  // frame. Bit-rate indices of MPEG-2 layer III, in kbit/s.
  const int kBitrates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  std::size_t at = 0;
  int frames = 0;
  while (at + 4 <= mp3.size()) {
    ASSERT_EQ(mp3[at], 0xff) << "frame " << frames;
    ASSERT_EQ(mp3[at + 1] & 0xfe, 0xf2) << "MPEG-2 layer III, frame " << frames;
    const int bitrate = kBitrates[mp3[at + 2] >> 4];
    ASSERT_GT(bitrate, 0);
    ASSERT_EQ((mp3[at + 2] >> 2) & 3, 0) << "22.05 kHz";
    const int padding = (mp3[at + 2] >> 1) & 1;
    at += 72 * bitrate * 1000 / rate + padding;
    ++frames;
  }
  EXPECT_EQ(at, mp3.size()) << "the file ends on a frame boundary";
  EXPECT_GE(frames * 576, static_cast<int>(samples.size()));
  EXPECT_EQ(assetgen::mp3File(samples, rate), mp3) << "the same samples give the same bytes";
}

}  // namespace
