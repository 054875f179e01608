#include "tests/support/flac_file.h"

#include <cstddef>
#include <initializer_list>

namespace testing_world {

std::vector<std::uint8_t> constantFlac(int frames) {
  std::vector<std::uint8_t> out;
  const auto put = [&out](std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) out.push_back(byte);
  };
  put({'f', 'L', 'a', 'C', 0x80, 0, 0, 34});  // the last metadata block: STREAMINFO
  const std::uint64_t samples = 4096ull * static_cast<unsigned>(frames);
  // Blocks of 4096 samples; frame sizes unknown; 44100 Hz (20 bits), 1 channel, 16 bits and
  // the total samples (36 bits); no MD5.
  put({0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0x0A, 0xC4, 0x40,
       static_cast<std::uint8_t>(0xF0 | (samples >> 32)), static_cast<std::uint8_t>(samples >> 24),
       static_cast<std::uint8_t>(samples >> 16), static_cast<std::uint8_t>(samples >> 8),
       static_cast<std::uint8_t>(samples)});
  for (int i = 0; i < 16; ++i) out.push_back(0);
  auto crc8 = [](const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint8_t crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
      crc ^= bytes[i];
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1;
    }
    return crc;
  };
  auto crc16 = [](const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint16_t crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
      crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1;
    }
    return crc;
  };
  for (int frame = 0; frame < frames; ++frame) {
    const std::size_t start = out.size();
    // Sync, fixed blocks; 4096 samples, 44.1 kHz; mono, 16 bits; the frame number (< 128).
    put({0xFF, 0xF8, 0xC9, 0x08, static_cast<std::uint8_t>(frame)});
    out.push_back(crc8(out, start));
    put({0x00, 0x10, 0x00});  // a CONSTANT subframe of value 0x1000
    const std::uint16_t crc = crc16(out, start);
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc));
  }
  return out;
}

}  // namespace testing_world
