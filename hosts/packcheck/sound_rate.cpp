#include "hosts/packcheck/sound_rate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hosts/packcheck/pack_words.h"

namespace packcheck {

namespace {

// Reads at offsets of the file; a read past its end yields nothing.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  bool is(std::size_t offset, const char* magic) const {
    const std::size_t len = std::strlen(magic);
    return has(offset, len) && std::memcmp(bytes_.data() + offset, magic, len) == 0;
  }
  std::uint32_t le(std::size_t offset, int count) const {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes_[offset + i];
    return value;
  }
  std::uint32_t be(std::size_t offset, int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes_[offset + i];
    return value;
  }
  std::uint8_t operator[](std::size_t offset) const { return bytes_[offset]; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::optional<int> positive(double rate) {
  if (!(rate >= 1 && rate <= 1e7)) return std::nullopt;
  return static_cast<int>(std::lround(rate));
}

// RIFF chunks after the 12-byte header: the "fmt " chunk's rate, wherever it stands.
std::optional<int> wavRate(const Bytes& b) {
  std::size_t at = 12;
  while (b.has(at, 8)) {
    const std::uint32_t size = b.le(at + 4, 4);
    if (b.is(at, "fmt ")) {
      if (size < 8 || !b.has(at + 8, 8)) return std::nullopt;
      return positive(b.le(at + 12, 4));
    }
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return std::nullopt;
}

// The COMM chunk's rate, an 80-bit extended float (sign, 15-bit exponent, 64-bit mantissa).
std::optional<int> aiffRate(const Bytes& b) {
  std::size_t at = 12;
  while (b.has(at, 8)) {
    const std::uint32_t size = b.be(at + 4, 4);
    if (b.is(at, "COMM")) {
      if (size < 18 || !b.has(at + 16, 10)) return std::nullopt;
      const std::size_t rate = at + 16;
      const int exponent = static_cast<int>(b.be(rate, 2) & 0x7FFF) - 16383 - 63;
      const double mantissa = static_cast<double>(b.be(rate + 2, 4)) * 4294967296.0 +
                              static_cast<double>(b.be(rate + 6, 4));
      if (b[rate] & 0x80) return std::nullopt;
      return positive(std::ldexp(mantissa, exponent));
    }
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return std::nullopt;
}

// The first block: sound data (type 1, an 8-bit time constant) or new sound data (type 9).
std::optional<int> vocRate(const Bytes& b) {
  if (!b.has(20, 2)) return std::nullopt;
  const std::size_t at = b.le(20, 2);
  if (!b.has(at, 8)) return std::nullopt;
  if (b[at] == 1) return positive(1000000.0 / (256 - b[at + 4]));
  if (b[at] == 9) return positive(b.le(at + 4, 4));
  return std::nullopt;
}

// The first page's packet, after its segment table: Vorbis's identification header.
std::optional<int> oggRate(const Bytes& b, SoundFormat format) {
  if (format == SoundFormat::OggOpus) return 48000;
  if (!b.has(26, 1)) return std::nullopt;
  const std::size_t packet = 27 + static_cast<std::size_t>(b[26]);
  if (!b.is(packet, "\x01vorbis") || !b.has(packet + 12, 4)) return std::nullopt;
  return positive(b.le(packet + 12, 4));
}

// STREAMINFO, the first metadata block: the rate is 20 bits at its byte 10.
std::optional<int> flacRate(const Bytes& b) {
  if ((b.has(4, 1) && (b[4] & 0x7F) != 0) || !b.has(18, 3)) return std::nullopt;
  return positive(b[18] << 12 | b[19] << 4 | b[20] >> 4);
}

// The first frame header past an ID3v2 tag (whose size is four 7-bit bytes).
std::optional<int> mp3Rate(const Bytes& b) {
  std::size_t at = 0;
  if (b.is(0, "ID3") && b.has(6, 4)) {
    at = 10 + (b[6] << 21 | b[7] << 14 | b[8] << 7 | b[9]);
    if (b.has(5, 1) && (b[5] & 0x10)) at += 10;  // a footer
  }
  // Encoders may pad before the first frame; a frame is looked for in the next 64 KB.
  const std::size_t end = at + 64 * 1024;
  for (; at < end && b.has(at, 4); ++at) {
    if (b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) continue;
    const int version = (b[at + 1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (b[at + 1] >> 1) & 3;
    const int bitrate = b[at + 2] >> 4;
    const int rate = (b[at + 2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrate == 15 || rate == 3) continue;
    constexpr int kMpeg1Rates[] = {44100, 48000, 32000};
    return kMpeg1Rates[rate] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> soundSampleRate(std::span<const std::uint8_t> bytes) {
  const Bytes b(bytes);
  const SoundFormat format = soundFormat(bytes.first(std::min(bytes.size(), kSoundHeadBytes)));
  switch (format) {
    case SoundFormat::Wav:
      return wavRate(b);
    case SoundFormat::Aiff:
      return aiffRate(b);
    case SoundFormat::Voc:
      return vocRate(b);
    case SoundFormat::OggVorbis:
    case SoundFormat::OggOpus:
      return oggRate(b, format);
    case SoundFormat::Flac:
      return flacRate(b);
    case SoundFormat::Mp3:
      return mp3Rate(b);
    case SoundFormat::Midi:
    case SoundFormat::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace packcheck
