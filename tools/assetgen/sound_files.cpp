#include "tools/assetgen/sound_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdlib>

namespace assetgen {

namespace {

constexpr int kMp3KilobitsPerSecond = 64;
constexpr std::uint16_t kWaveMuLaw = 7;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void tag(std::vector<std::uint8_t>& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
}

// G.711 mu-law: the sign, a 3-bit exponent and a 4-bit mantissa of the biased magnitude,
// inverted.
std::uint8_t muLaw(std::int16_t sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int magnitude = sample;
  const std::uint8_t sign = magnitude < 0 ? 0x80 : 0x00;
  magnitude = std::min(std::abs(magnitude), kClip) + kBias;
  int exponent = 7;
  for (int mask = 0x4000; exponent > 0 && (magnitude & mask) == 0; mask >>= 1) --exponent;
  const int mantissa = (magnitude >> (exponent + 3)) & 0x0f;
  return static_cast<std::uint8_t>(~(sign | exponent << 4 | mantissa));
}

}  // namespace

std::vector<std::uint8_t> mp3File(const std::vector<std::int16_t>& samples, int rate) {
  lame_global_flags* lame = lame_init();
  if (lame == nullptr) return {};
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_mode(lame, MONO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, kMp3KilobitsPerSecond);
  lame_set_quality(lame, 2);
  // No Xing/LAME frame: a decoder that does not know it would play it as a gap.
  lame_set_bWriteVbrTag(lame, 0);
  std::vector<std::uint8_t> out;
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return {};
  }
  // The worst case the encoder's documentation gives: 1.25 × samples + 7200 bytes.
  std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
  std::vector<short> pcm(samples.begin(), samples.end());
  const int encoded = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                         buffer.data(), static_cast<int>(buffer.size()));
  if (encoded >= 0) {
    out.assign(buffer.begin(), buffer.begin() + encoded);
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed >= 0) {
      out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);
    } else {
      out.clear();
    }
  }
  lame_close(lame);
  return out;
}

std::vector<std::uint8_t> muLawWave(const std::vector<std::int16_t>& samples, int rate) {
  const auto count = static_cast<std::uint32_t>(samples.size());
  const std::uint32_t padded = count + (count & 1);  // chunks are padded to an even length
  std::vector<std::uint8_t> out;
  tag(out, "RIFF");
  put32(out, 4 + (8 + 18) + (8 + 4) + 8 + padded);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put32(out, 18);
  put16(out, kWaveMuLaw);
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate));  // bytes a second
  put16(out, 1);                                 // block size
  put16(out, 8);                                 // bits a sample
  put16(out, 0);                                 // no extension
  // Non-PCM formats name their length in samples.
  tag(out, "fact");
  put32(out, 4);
  put32(out, count);
  tag(out, "data");
  put32(out, count);
  for (std::int16_t s : samples) out.push_back(muLaw(s));
  if (padded != count) out.push_back(0);
  return out;
}

}  // namespace assetgen
