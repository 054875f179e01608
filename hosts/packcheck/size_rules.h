#pragma once

// The sizes the layout relies on (the manifest's rules), held against an image: the same words
// for the full check and the player's quick look at start.

#include <optional>
#include <string>

#include "engine/geometry.h"
#include "screens/pack_manifest.h"

namespace packcheck {

// Where an image's visible pixels lie (alpha at least screens::kVisibleAlpha).
struct ContentBox {
  bool any = false;  // false: every pixel is (nearly) transparent
  int x = 0, y = 0, width = 0, height = 0;
};

// Empty when the rule holds for a `width` × `height` image; else what was expected and why.
// `other` is the size of the rule's other image (absent when it is unreadable: that image's
// own row says so); `content` is absent when the pixels were not decoded, and then a Content
// rule is not judged.
std::string brokenRule(const screens::SizeRule& rule, int width, int height,
                       const std::optional<engine::Size>& other,
                       const std::optional<ContentBox>& content);

}  // namespace packcheck
