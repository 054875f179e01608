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
// (kinds, places, sizes, colours, opacities, images, text and blending) is kept as items are
// pushed, so two lists that would draw the same pixels compare by one number.
class RenderList {
 public:
  void clear();
  void push(const RenderItem& item);
  const std::vector<RenderItem>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  std::uint64_t hash() const { return hash_; }

  // The director's frame number the list was built in; renderers age their caches by it.
  void setFrame(std::uint64_t frame) { frame_ = frame; }
  std::uint64_t frame() const { return frame_; }

 private:
  std::vector<RenderItem> items_;
  std::uint64_t hash_ = kEmptyHash;
  std::uint64_t frame_ = 0;
  static constexpr std::uint64_t kEmptyHash = 0xcbf29ce484222325ull;
};

}  // namespace engine
