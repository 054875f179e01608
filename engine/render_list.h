#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct Texture;

// GL blend factors as particle description files name them.
inline constexpr int kBlendZero = 0;
inline constexpr int kBlendOne = 1;
inline constexpr int kBlendSrcAlpha = 0x302;
inline constexpr int kBlendOneMinusSrcAlpha = 0x303;

// One thing to draw, in scene coordinates (window pixels, origin bottom left). The pointers
// refer to nodes and textures of the running scene and are valid until the next frame.
struct RenderItem {
  enum class Kind : std::uint8_t { Image, Text, Fill };
  Kind kind = Kind::Image;
  Point center;        // where the item's centre lands
  Size size;           // final size on screen, after every scale
  float rotation = 0;  // degrees, clockwise (particles only)
  std::uint8_t opacity = 255;
  Color3B color;                      // tint for images, colour for text and fills
  const Texture* texture = nullptr;   // Image
  const std::string* text = nullptr;  // Text
  const std::string* font = nullptr;  // Text
  float font_size = 0;                // Text, in points before scaling
  int blend_src = kBlendSrcAlpha;
  int blend_dst = kBlendOneMinusSrcAlpha;
};

// The frame's drawing, back to front. A running hash of everything that decides the picture
// (kinds, places, sizes, colours, opacities, images, text and blending) lets two lists that
// would draw the same pixels compare by one number, and two lists' leading items compare by
// the hash of those items alone.
class RenderList {
 public:
  void clear();
  void push(const RenderItem& item) { items_.push_back(item); }
  const std::vector<RenderItem>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  std::uint64_t hash() const { return hashOfFirst(items_.size()); }
  // The hash of the first `count` items (all of them when there are fewer), as a list of
  // only those items would have.
  std::uint64_t hashOfFirst(std::size_t count) const;
  // The hash of item `index` alone: two items that would draw the same pixels hash alike
  // wherever they stand in their lists.
  std::uint64_t itemHash(std::size_t index) const { return digest(items_[index]); }

  // The director's frame number the list was built in; renderers age their caches by it.
  void setFrame(std::uint64_t frame) { frame_ = frame; }
  std::uint64_t frame() const { return frame_; }

 private:
  static std::uint64_t digest(const RenderItem& item);

  std::vector<RenderItem> items_;
  mutable std::vector<std::uint64_t> running_;  // running_[i]: the hash of items 0..i
  std::uint64_t frame_ = 0;
  static constexpr std::uint64_t kEmptyHash = 0xcbf29ce484222325ull;
};

}  // namespace engine
