// The trace's string literals: always valid JSON, whatever bytes the text holds.

#include "hosts/common/json_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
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

// Numbers: never inf or nan (not JSON; null stands for them) and never cut short, however
// many digits they have before or after the dot.
TEST(JsonNumbers, EveryNumberIsValidJsonWithAllItsDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double number;
    int decimals;       // for fixed()
    std::string fixed;  // what fixed() writes; empty: checked by length below
    std::string value;  // what value() writes
  };
  const Case cases[] = {
      {"a time stamp", 1.5, 6, "1.500000", "1.5"},
      {"infinity", inf, 6, "null", "null"},
      {"minus infinity", -inf, 6, "null", "null"},
      {"not a number", nan, 6, "null", "null"},
      {"1e56", 1e56, 6, "", ""},
      {"the largest double", DBL_MAX, 6, "", ""},
      {"the most negative double", -DBL_MAX, 0, "", ""},
      {"62 decimals", 0.25, 62, "0.25" + std::string(60, '0'), "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hosts::JsonWriter json;
    json.beginArray().fixed(c.number, c.decimals).value(c.number).endArray();
    const nlohmann::json parsed = nlohmann::json::parse(json.text(), nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << json.text();
    const std::string written = json.text().substr(1, json.text().size() - 2);
    const std::string fixed = written.substr(0, written.find(','));
    const std::string value = written.substr(written.find(',') + 1);
    if (!c.fixed.empty()) {
      EXPECT_EQ(fixed, c.fixed);
    }
    if (!c.value.empty()) {
      EXPECT_EQ(value, c.value);
    }
    if (std::isfinite(c.number)) {
      // Every digit is there: the text reads back as the same number.
      EXPECT_EQ(parsed[0].get<double>(), c.number) << fixed;
      EXPECT_EQ(parsed[1].get<double>(), c.number) << value;
      const std::size_t dot = fixed.find('.');
      EXPECT_EQ(dot == std::string::npos ? 0 : fixed.size() - dot - 1,
                static_cast<std::size_t>(c.decimals));
    }
  }
}

}  // namespace
