#include "engine/render_list.h"

#include <cstring>

#include "engine/texture_cache.h"

namespace engine {

namespace {

// Odd multipliers, one for each word of an item (multiplying by an odd number is a bijection
// of 64-bit words, so a word that changes always changes its product).
constexpr std::uint64_t kLane[] = {
    0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0xd6e8feb86659fd93ull,
    0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull, 0x94d049bb133111ebull, 0xbf58476d1ce4e5b9ull};

std::uint64_t bits(float value) {
  // Adding +0 turns -0 (which draws the same as 0) into 0; every other value keeps its bits
  // (read through memcpy: not every standard library the game builds with has std::bit_cast).
  value += 0.0f;
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// A string by its bytes, eight at a time.
std::uint64_t textHash(const std::string* text) {
  if (text == nullptr) return 0;
  const char* bytes = text->data();
  const std::size_t size = text->size();
  std::uint64_t h = size * kLane[0];
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    h = (h ^ word) * kLane[1];
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, bytes + i, size - i);
  h = (h ^ tail) * kLane[2];
  return h ^ (h >> 32);
}

// The item's words go into one digest through independent multiplies (a changed field
// changes the digest), and the digest into the running hash by one bijective step, so two
// lists that differ in one field of one item always hash differently, and the order of the
// items counts. Text is read only for text items.
inline std::uint64_t itemDigest(const RenderItem& item) {
  std::uint64_t digest =
      (static_cast<std::uint64_t>(item.kind) | static_cast<std::uint64_t>(item.opacity) << 8 |
       static_cast<std::uint64_t>(item.color.r) << 16 |
       static_cast<std::uint64_t>(item.color.g) << 24 |
       static_cast<std::uint64_t>(item.color.b) << 32) *
          kLane[0] +
      (bits(item.center.x) | bits(item.center.y) << 32) * kLane[1] +
      (bits(item.size.width) | bits(item.size.height) << 32) * kLane[2] +
      (bits(item.rotation) | bits(item.font_size) << 32) * kLane[3] +
      (static_cast<std::uint32_t>(item.blend_src) |
       static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.blend_dst)) << 32) *
          kLane[4] +
      (item.texture != nullptr ? item.texture->id : 0) * kLane[5];
  if (item.text != nullptr || item.font != nullptr)
    digest += textHash(item.text) * kLane[6] + textHash(item.font) * kLane[7];
  return digest;
}

inline std::uint64_t step(std::uint64_t hash, const RenderItem& item) {
  const std::uint64_t h = (hash ^ itemDigest(item)) * kLane[4];
  return h ^ (h >> 31);
}

}  // namespace

void RenderList::clear() {
  items_.clear();
  running_.clear();
}

std::uint64_t RenderList::digest(const RenderItem& item) {
  return itemDigest(item);
}

std::uint64_t RenderList::hashOfFirst(std::size_t count) const {
  // Hashed when first asked, not as items are pushed: pushing stays a plain copy.
  if (count > items_.size()) count = items_.size();
  std::uint64_t hash = running_.empty() ? kEmptyHash : running_.back();
  const std::size_t from = running_.size();
  if (count > from) {
    running_.resize(count);
    for (std::size_t i = from; i < count; ++i) running_[i] = hash = step(hash, items_[i]);
  }
  return count == 0 ? kEmptyHash : running_[count - 1];
}

}  // namespace engine
