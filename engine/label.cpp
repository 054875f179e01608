/*
 * Measures text when a label is built or its string changes, stores the result as content size,
 * and draws from that size without measuring again.
 */
#include "engine/label.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render_list.h"

namespace engine {

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& font, float size) {
  return std::make_unique<Label>(text, font, size);
}

Label::Label(std::string text, std::string font, float size)
    : text_(std::move(text)), font_(std::move(font)), font_size_(size) {
  measure();
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  measure();
}

// Without an installed engine or font metrics the size is zero, and it is measured again only when
// setString gets different text.
void Label::measure() {
  FontMetrics* fonts = installed() ? platform().fonts : nullptr;
  setContentSize(fonts != nullptr ? fonts->measureText(text_, font_, font_size_) : Size{});
}

void Label::draw(RenderList& list, const Transform& world) const {
  if (text_.empty()) return;
  RenderItem item;
  item.kind = RenderItem::Kind::Text;
  const Size content = contentSize();
  item.center = world.apply({content.width * 0.5f, content.height * 0.5f});
  // Mirroring keeps the size positive: width 40 at sx -2 gives 80.
  item.size = {content.width * std::fabs(world.sx), content.height * std::fabs(world.sy)};
  item.opacity = opacity();
  item.color = color();
  // The item points at the label's own strings, so they must outlive its use.
  item.text = &text_;
  item.font = &font_;
  item.font_size = font_size_;
  list.push(item);
}

}  // namespace engine
