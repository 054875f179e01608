#pragma once

#include <string>

namespace hosts {

// Builds one line of JSON text. Numbers are written with at most six decimals and no
// trailing zeros, so that equal values always print the same bytes.
class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The key of the next value inside an object.
  JsonWriter& key(const std::string& name);

  JsonWriter& value(const std::string& text);
  JsonWriter& value(const char* text) { return value(std::string(text)); }
  JsonWriter& value(double number);
  JsonWriter& value(int number);
  JsonWriter& value(bool flag);
  JsonWriter& null();
  // A number with exactly `decimals` decimals (the trace's time stamps), all its digits
  // however large; a value that is not finite is written as null, as value() writes it.
  JsonWriter& fixed(double number, int decimals);

  const std::string& text() const { return out_; }

 private:
  void separate();

  std::string out_;
  bool need_comma_ = false;
};

// Text as a JSON string literal, quotes included. Bytes that are not well-formed UTF-8 (a
// stray byte, a sequence cut short, an overlong form, a surrogate) become U+FFFD, one for each
// longest ill-formed run, so the literal is always valid JSON.
std::string jsonQuote(const std::string& text);
// A finite number with up to six decimals, trailing zeros trimmed; "-0" prints as "0" and a
// value that is not finite as null.
std::string jsonNumber(double number);

}  // namespace hosts
