// The trace's string literals: always valid JSON, whatever bytes the text holds.

#include "hosts/common/json_writer.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

struct QuoteCase {
  const char* name;
  std::string text;
  std::string json;  // the literal's contents, quotes left out
};

TEST(JsonQuote, TextThatIsNotUtf8BecomesReplacementCharacters) {
  const QuoteCase cases[] = {
      {"plain text", "particle.png", "particle.png"},
      {"escapes", "a\"b\\c\nd\te\x01", "a\\\"b\\\\c\\nd\\te\\u0001"},
      {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
      {"the highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"a stray 0xFF", "part\xFFicle.png", "part\\ufffdicle.png"},
      {"a lone continuation byte", "a\x80z", "a\\ufffdz"},
      // A message cut in the middle of a character: one replacement for the cut sequence.
      {"cut at the end", "price \xE2\x82", "price \\ufffd"},
      {"cut before a plain byte",
       "\xF0\x9F\x8E"
       "x",
       "\\ufffdx"},
      {"cut before another lead", "\xE2\x82\xC3\xA9", "\\ufffd\xC3\xA9"},
      {"an overlong slash", "\xC0\xAF", "\\ufffd\\ufffd"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "\\ufffd\\ufffd\\ufffd"},
      {"a surrogate", "\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"lead bytes that never start a sequence", "\xF5\xFE", "\\ufffd\\ufffd"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string quoted = hosts::jsonQuote(c.text);
    EXPECT_EQ(quoted, "\"" + c.json + "\"");
    // A strict reader takes it.
    const nlohmann::json parsed = nlohmann::json::parse(quoted, nullptr, false);
    EXPECT_TRUE(parsed.is_string()) << quoted;
  }
}

TEST(JsonQuote, EveryByteValueGivesValidJson) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; second += 5) {
      const std::string text = {'a', static_cast<char>(first), static_cast<char>(second), 'z'};
      const std::string quoted = hosts::jsonQuote(text);
      EXPECT_TRUE(nlohmann::json::parse(quoted, nullptr, false).is_string())
          << first << " " << second;
    }
  }
}

}  // namespace
