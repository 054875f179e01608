#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Limits that keep a hostile or broken property list from exhausting the stack or memory.
inline constexpr int kPlistMaxDepth = 256;                       // nested arrays and dicts
inline constexpr std::size_t kPlistMaxBytes = 8u * 1024 * 1024;  // whole file

// One value of an XML property list.
struct PlistValue {
  enum class Kind : std::uint8_t { String, Integer, Real, Boolean, Data, Date, Array, Dict };

  Kind kind = Kind::String;
  std::string text;                // String; Date as its ISO 8601 text
  std::int64_t integer = 0;        // Integer
  double real = 0;                 // Real
  bool boolean = false;            // Boolean
  std::vector<std::uint8_t> data;  // Data, Base64-decoded
  std::vector<PlistValue> items;   // Array elements; Dict values
  std::vector<std::string> keys;   // Dict keys, in file order, parallel to `items`

  bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
  // An integer or a real as a double (files use either for the same key); else `fallback`.
  double asNumber(double fallback) const;

  // Dict lookups. A key given twice means its last value, as a later line overrides.
  const PlistValue* find(std::string_view key) const;
  double number(std::string_view key, double fallback) const;
  std::string string(std::string_view key, const std::string& fallback = {}) const;
  // <true/>/<false/>, or a number (non-zero is true).
  bool flag(std::string_view key, bool fallback) const;
};

// Parses a whole XML property list: an optional XML declaration, DOCTYPE and comments, then
// <plist> holding one value. Accepts the looseness of real files: <integer> and <real> for
// either kind of number, empty elements (empty numbers read 0), comments between elements,
// CDATA and the five XML entities plus character references in text. Refuses unclosed or
// mismatched tags, unknown elements, text between elements, nesting deeper than
// kPlistMaxDepth and input over kPlistMaxBytes: returns false with `error` set to
// "line N: reason" and writes one log line.
bool parsePlist(std::string_view text, PlistValue& out, std::string& error);

// Reads and parses the file at `path`. A missing, oversized or malformed file returns false
// and writes one log line naming the file.
bool readPlistFile(const std::string& path, PlistValue& out, std::string& error);

}  // namespace engine
