#include "hosts/common/json_writer.h"

#include <cmath>
#include <cstdio>

namespace hosts {

namespace {

// U+FFFD, the replacement character, for bytes that are not UTF-8.
constexpr const char* kReplacement = "\\ufffd";

// The well-formed UTF-8 sequences of two to four bytes, by their lead byte: the length, and
// the range of the second byte, which excludes overlong forms, surrogates and code points
// above U+10FFFF. Later bytes are 0x80-0xBF.
struct LeadBytes {
  unsigned char first;
  unsigned char last;
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};
constexpr LeadBytes kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed UTF-8 sequence at `at`, or 0 with `bad` set to the length of
// its longest ill-formed start (at least 1), which one replacement character stands for.
std::size_t utf8Sequence(const std::string& text, std::size_t at, std::size_t& bad) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (byte(0) < 0x80) return 1;
  for (const LeadBytes& lead : kLeads) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const unsigned char low = i == 1 ? lead.second_low : 0x80;
      const unsigned char high = i == 1 ? lead.second_high : 0xBF;
      if (at + i >= text.size() || byte(i) < low || byte(i) > high) {
        bad = i;
        return 0;
      }
    }
    return lead.length;
  }
  bad = 1;
  return 0;
}

// A finite number with exactly `decimals` decimals, however many digits it has: the buffer
// is sized from the length printf reports (DBL_MAX alone has 309 digits before its dot).
std::string fixedDecimals(double number, int decimals) {
  if (decimals < 0) decimals = 0;
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, number);
  if (length <= 0) return "null";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, number);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::string jsonQuote(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t bad = 0;
    const std::size_t length = utf8Sequence(text, at, bad);
    if (length == 0) {
      out += kReplacement;
      at += bad;
      continue;
    }
    if (length > 1) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[at++]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string jsonNumber(double number) {
  if (!std::isfinite(number)) return "null";
  std::string text = fixedDecimals(number, 6);
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    std::size_t end = text.find_last_not_of('0');
    if (end == dot) --end;
    text.erase(end + 1);
  }
  if (text == "-0") text = "0";
  return text;
}

void JsonWriter::separate() {
  if (need_comma_) out_ += ',';
  need_comma_ = true;
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ += '}';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
  separate();
  out_ += jsonQuote(name);
  out_ += ':';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& text) {
  separate();
  out_ += jsonQuote(text);
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  separate();
  out_ += jsonNumber(number);
  return *this;
}

JsonWriter& JsonWriter::value(int number) {
  separate();
  out_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  separate();
  out_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::fixed(double number, int decimals) {
  separate();
  out_ += std::isfinite(number) ? fixedDecimals(number, decimals) : "null";
  return *this;
}

}  // namespace hosts
