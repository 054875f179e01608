#include "engine/render_list.h"

#include <cstring>

#include "engine/texture_cache.h"

namespace engine {

namespace {

// One 64-bit word into the running hash (a multiply-xorshift mix, strong enough that a
// changed field changes the hash for any practical purpose).
std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
  hash ^= word + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 33);
}

std::uint64_t bits(float value) {
  // -0 and 0 draw the same; every other value by its bits (through memcpy: not every
  // standard library the game builds with has std::bit_cast).
  if (value == 0) return 0;
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

std::uint64_t textHash(const std::string* text) {
  if (text == nullptr) return 0;
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : *text) h = (h ^ c) * 0x100000001b3ull;
  return h ^ text->size();
}

}  // namespace

void RenderList::clear() {
  items_.clear();
  hash_ = kEmptyHash;
}

void RenderList::push(const RenderItem& item) {
  items_.push_back(item);
  std::uint64_t h = mix(hash_, static_cast<std::uint64_t>(item.kind) |
                                   static_cast<std::uint64_t>(item.opacity) << 8 |
                                   static_cast<std::uint64_t>(item.color.r) << 16 |
                                   static_cast<std::uint64_t>(item.color.g) << 24 |
                                   static_cast<std::uint64_t>(item.color.b) << 32);
  h = mix(h, bits(item.center.x) | bits(item.center.y) << 32);
  h = mix(h, bits(item.size.width) | bits(item.size.height) << 32);
  h = mix(h, bits(item.rotation) | bits(item.font_size) << 32);
  h = mix(h, static_cast<std::uint32_t>(item.blend_src) |
                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.blend_dst)) << 32);
  h = mix(h, item.texture != nullptr ? item.texture->id : 0);
  h = mix(h, textHash(item.text));
  hash_ = mix(h, textHash(item.font));
}

}  // namespace engine
