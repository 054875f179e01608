/*
 * Holds one image's size against one rule and returns the words for the fault. An empty string
 * means that the rule holds or that the facts to judge it by were not supplied, so callers can
 * pass what they have and skip empty answers.
 */
#include "hosts/packcheck/size_rules.h"

#include <cstdio>

namespace packcheck {

namespace {

// A side of 0 is one the rule does not limit, so it is left out: width 0 and height 600 give "600
// high".
std::string sides(const screens::SizeRule& rule) {
  char text[48];
  if (rule.width == 0) {
    std::snprintf(text, sizeof text, "%d high", rule.height);
  } else if (rule.height == 0) {
    std::snprintf(text, sizeof text, "%d wide", rule.width);
  } else {
    std::snprintf(text, sizeof text, "%dx%d", rule.width, rule.height);
  }
  return text;
}

}  // namespace

std::string brokenRule(const screens::SizeRule& rule, int w, int h,
                       const std::optional<engine::Size>& other,
                       const std::optional<ContentBox>& content) {
  using Kind = screens::SizeRule::Kind;
  // snprintf() cuts a longer text at 255 characters; the AtLeast and AtMost answers are built as
  // strings and are not cut.
  char text[256];
  switch (rule.kind) {
    case Kind::Exact:
      if (w == rule.width && h == rule.height) return {};
      std::snprintf(text, sizeof text, "expected %dx%d (%s)", rule.width, rule.height,
                    rule.why.c_str());
      return text;
    case Kind::AtLeast:
      if ((rule.width == 0 || w >= rule.width) && (rule.height == 0 || h >= rule.height)) return {};
      return "expected at least " + sides(rule) + " (" + rule.why + ")";
    case Kind::AtMost:
      if ((rule.width == 0 || w <= rule.width) && (rule.height == 0 || h <= rule.height)) return {};
      return "expected at most " + sides(rule) + " (" + rule.why + ")";
    case Kind::SameAs: {
      // Without the other image's size there is nothing to compare, and the rule passes.
      if (!other || (static_cast<int>(other->width) == w && static_cast<int>(other->height) == h))
        return {};
      std::snprintf(text, sizeof text, "expected %dx%d like %s (%s)",
                    static_cast<int>(other->width), static_cast<int>(other->height),
                    rule.other.c_str(), rule.why.c_str());
      return text;
    }
    case Kind::Content: {
      if (!content) return {};
      if (!content->any) return "shows nothing: every pixel is transparent";
      // Widened before multiplying, so that large sides cannot overflow an int.
      const long long area = static_cast<long long>(w) * h;
      const long long shown = static_cast<long long>(content->width) * content->height;
      // Multiplying instead of dividing avoids rounding in the test. With 30 percent wanted, a
      // 50x100 box in a 200x100 image gives 500000 against 600000, so the rule is broken and the
      // text says 25%. The zero test also guards the division below.
      if (area == 0 || shown * 100 >= area * rule.percent) return {};
      std::snprintf(text, sizeof text,
                    "mostly transparent: what it shows is %dx%d at (%d, %d), %lld%% of the image "
                    "(at least %d%% expected); %s",
                    content->width, content->height, content->x, content->y, shown * 100 / area,
                    rule.percent, rule.why.c_str());
      return text;
    }
  }
  return {};
}

}  // namespace packcheck
