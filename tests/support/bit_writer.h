#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace testing_world {

// Packs fields least significant bit first, as DEFLATE does, to craft streams by hand.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) push((value >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) push((code >> i) & 1);
  }
  std::vector<std::uint8_t> done() const { return out_; }

 private:
  void push(std::uint32_t bit) {
    if (used_ == 0) out_.push_back(0);
    out_.back() |= static_cast<std::uint8_t>(bit << used_);
    used_ = (used_ + 1) % 8;
  }
  std::vector<std::uint8_t> out_;
  int used_ = 0;
};

}  // namespace testing_world
