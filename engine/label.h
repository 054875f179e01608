#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

// A line of text in a named font. Its content size comes from the font metrics seam and
// follows every change of text.
class Label : public Node {
 public:
  static std::unique_ptr<Label> create(const std::string& text, const std::string& font,
                                       float size);
  Label(std::string text, std::string font, float size);

  void setString(const std::string& text);
  const std::string& string() const { return text_; }
  const std::string& font() const { return font_; }
  float fontSize() const { return font_size_; }
  const char* kind() const override { return "Label"; }

 protected:
  void draw(RenderList& list, const Transform& world) const override;

 private:
  void measure();

  std::string text_;
  std::string font_;
  float font_size_;
};

}  // namespace engine
