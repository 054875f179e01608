#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A parsed JSON value, enough to read the replay trace as data.
struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in document order

  bool has(const std::string& key) const;
  // The member `key`; a null value when absent.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](std::size_t index) const { return items.at(index); }
  std::vector<std::string> keys() const;
};

// Parses one JSON text; false when it is not exactly one well-formed value.
bool parseJson(const std::string& text, JsonValue& out);
