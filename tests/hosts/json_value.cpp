/*
 * Reads JSON text into a tree of JsonValue and answers lookups in that tree. parseJson clears the
 * result and runs a Parser over the text, whose methods share one cursor that moves forward as
 * they accept characters. The value method picks a branch by the first character and calls itself
 * for members and items. A false result passes straight up to the caller, and the result may then
 * be partly filled.
 */
#include "tests/hosts/json_value.h"

#include <cstdlib>

namespace {

// Keeps a reference to the text, which must outlive it. One parser reads one document, since the
// cursor is not reset.
class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  bool document(JsonValue& out) {
    if (!value(out)) return false;
    space();
    // Anything but white space after the value fails, so "1 2" is refused.
    return i_ == s_.size();
  }

 private:
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r'))
      ++i_;
  }
  bool literal(const char* word) {
    const std::string w = word;
    // Near the end of the text compare looks at the shorter rest, so it does not read past it. The
    // cursor moves on a match alone, which lets value try one word after another.
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  // Appends to the result without clearing it, so callers pass an empty string. On success the
  // cursor stands after the closing quote.
  bool string(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\\') {
        if (i_ >= s_.size()) return false;
        const char e = s_[i_++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case 'u': {
            if (i_ + 4 > s_.size()) return false;
            c = static_cast<char>(std::strtol(s_.substr(i_, 4).c_str(), nullptr, 16));
            i_ += 4;
            break;
          }
          default:
            // An escaped quote, backslash or slash stands for itself.
            c = e;
        }
      }
      out += c;
    }
    if (i_ >= s_.size()) return false;
    ++i_;
    return true;
  }
  bool value(JsonValue& out) {
    space();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') {
      out.type = JsonValue::Type::Object;
      ++i_;
      space();
      // The empty object is handled before the loop, which demands a key each time round. That is
      // also why a comma before the closing brace is refused.
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
      while (true) {
        space();
        std::string key;
        if (!string(key)) return false;
        space();
        if (i_ >= s_.size() || s_[i_++] != ':') return false;
        JsonValue member;
        if (!value(member)) return false;
        // Duplicate keys are both kept, in the order of the text. Lookup returns the first.
        out.members.emplace_back(std::move(key), std::move(member));
        space();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        return i_ < s_.size() && s_[i_++] == '}';
      }
    }
    if (c == '[') {
      out.type = JsonValue::Type::Array;
      ++i_;
      space();
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
      while (true) {
        JsonValue item;
        if (!value(item)) return false;
        out.items.push_back(std::move(item));
        space();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        return i_ < s_.size() && s_[i_++] == ']';
      }
    }
    if (c == '"') {
      out.type = JsonValue::Type::String;
      return string(out.string);
    }
    if (literal("true")) {
      out.type = JsonValue::Type::Bool;
      out.boolean = true;
      return true;
    }
    if (literal("false")) {
      out.type = JsonValue::Type::Bool;
      return true;
    }
    // The type is left as it is, which is right because value is handed a fresh JsonValue, whose
    // type is Null.
    if (literal("null")) return true;
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    out.number = std::strtod(start, &end);
    // When strtod consumes nothing, the character starts no value at all, so this also refuses
    // stray text.
    if (end == start) return false;
    out.type = JsonValue::Type::Number;
    i_ += static_cast<std::size_t>(end - start);
    return true;
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

bool JsonValue::has(const std::string& key) const {
  for (const auto& m : members) {
    if (m.first == key) return true;
  }
  return false;
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // Being static, the null value outlives the call, so the returned reference stays valid and a
  // chain of lookups through an absent key ends in null.
  static const JsonValue kNull;
  for (const auto& m : members) {
    if (m.first == key) return m.second;
  }
  return kNull;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  for (const auto& m : members) out.push_back(m.first);
  return out;
}

bool parseJson(const std::string& text, JsonValue& out) {
  out = JsonValue{};
  return Parser(text).document(out);
}
