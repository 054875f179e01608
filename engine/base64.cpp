#include "engine/base64.h"

namespace engine {

namespace {

// The 6-bit value of a Base64 digit, or -1.
int digitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;  // pending bits, most significant first
  int bit_count = 0;       // how many of `bits` are pending
  std::size_t digits = 0;  // digits seen, for the length check
  int padding = 0;         // '=' seen
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      if (padding > 2) break;
      continue;
    }
    int value = digitValue(c);
    if (value < 0 || padding > 0) {
      out.clear();
      return false;
    }
    ++digits;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
      bits &= (1u << bit_count) - 1;
    }
  }
  // A group of four digits carries three bytes; a final group of one digit carries none, and
  // padding must not exceed what completes the last group.
  std::size_t tail = digits % 4;
  bool bad_padding = padding > 2 || (padding > 0 && (tail == 0 || tail + padding != 4));
  if (tail == 1 || bad_padding) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace engine
