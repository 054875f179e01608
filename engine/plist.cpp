/*
 * Turns the text of an XML property list into a tree of PlistValue nodes and answers typed lookups
 * on it. Both entry points go through parseQuietly into Parser::document, which reads the root tag
 * and calls value(); that recurses through dictBody and arrayBody and passes leaf text to the
 * number, Base64 and date helpers. The parser's methods share one cursor, pos_. The first failure
 * stores a reason and the cursor, travels up as false and becomes a "line N" message, and the
 * half-built tree is dropped. Lookups report no errors: they return the caller's fallback.
 */
#include "engine/plist.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

#include "engine/asset_file.h"
#include "engine/base64.h"
#include "engine/log.h"

namespace engine {

// Converts by kind alone: text that looks like a number, a boolean or a container gives the
// fallback. Integers beyond 2^53 may be rounded by the conversion to double.
double PlistValue::asNumber(double fallback) const {
  if (kind == Kind::Integer) return static_cast<double>(integer);
  if (kind == Kind::Real) return real;
  return fallback;
}

// Linear search over keys, whose index i pairs with items[i]. The result points into this value's
// own items, so it must not be used after the dict is changed or destroyed.
const PlistValue* PlistValue::find(std::string_view key) const {
  if (kind != Kind::Dict) return nullptr;
  // Searching from the back makes the last of several equal keys win. The post-decrement in the
  // condition lets the unsigned index stop at 0 without wrapping, and an empty dict skips the
  // loop.
  for (std::size_t i = keys.size(); i-- > 0;) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

// The fallback covers both a missing key and a value that is not a number, so a caller who must
// tell the two apart has to use find().
double PlistValue::number(std::string_view key, double fallback) const {
  const PlistValue* v = find(key);
  return v ? v->asNumber(fallback) : fallback;
}

std::string PlistValue::string(std::string_view key, const std::string& fallback) const {
  const PlistValue* v = find(key);
  // Numbers are not formatted as text: an integer 5 under this key gives the fallback, not "5".
  return v && v->kind == Kind::String ? v->text : fallback;
}

bool PlistValue::flag(std::string_view key, bool fallback) const {
  const PlistValue* v = find(key);
  if (!v) return fallback;
  if (v->kind == Kind::Boolean) return v->boolean;
  // Accepts files that write a flag as a number: 0 is false, while 1, -1 or 0.5 is true. The 0
  // passed here is never returned, because isNumber() has already been checked.
  if (v->isNumber()) return v->asNumber(0) != 0;
  return fallback;
}

namespace {

// These classifiers compare against ASCII characters instead of calling the C library, so the
// process's locale cannot change what parses and bytes above 0x7F simply match nothing.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '_' ||
         c == ':' || c == '.';
}

// Returns a view into the caller's text, so the result lives no longer than that text. Input that
// is all white space gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Expects a code point that entity() has already checked: not 0, not a surrogate, at most
// 0x10FFFF. For example 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC: the lead byte takes the
// top bits and each following byte takes six more.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// At most `max_bytes` of `text` for a message, cut before a UTF-8 continuation byte so that
// no character is split.
std::string_view excerpt(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // The text is longer than max_bytes here, so reading text[end] stays in range.
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// [+-]digits, within 64 bits.
bool parseInteger(std::string_view s, std::int64_t& out) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::uint64_t magnitude = 0;
  // The negative range reaches one further than the positive one, so 9223372036854775808 is
  // accepted with a minus sign and refused without.
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(INT64_MAX);
  for (char c : s) {
    if (!isDigit(c)) return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so magnitude never wraps. With the positive limit
    // 9223372036854775807 and magnitude 922337203685477580, a next digit 7 gives the bound
    // 922337203685477580 and passes; a digit 8 gives 922337203685477579 and is refused.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // The negation is done on the unsigned value, because 2^63 has no positive signed counterpart to
  // negate.
  out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// [+-](d+(.d*)?|.d+)([eE][+-]?d+)?, or nan / inf / infinity in any case.
bool parseReal(std::string_view s, double& out) {
  // The lower-case copy serves only the special words; the shape check below runs on s itself. A
  // sign before nan is accepted and has no effect.
  std::string lower;
  for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string_view word = lower;
  bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  if (word == "nan") {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (word == "inf" || word == "infinity") {
    out = negative ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
    return true;
  }

  // While checking the shape, find the decimal magnitude: the power of ten of the first
  // non-zero digit, counting the exponent. It tells an overflow from an underflow below.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  std::int64_t magnitude = 0;  // of the first non-zero digit, before the exponent
  bool nonzero = false;
  std::int64_t integer_digits = 0;
  while (i < s.size() && isDigit(s[i])) {
    if (nonzero || s[i] != '0') {
      nonzero = true;
      ++integer_digits;
    }
    ++i, ++digits;
  }
  // For "250" this gives 2, the power of ten of the leading 2. Without a non-zero integer digit it
  // gives -1, which the fraction loop replaces: "0.004" ends with -3. Leading zeros are not
  // counted, so "007" gives 0.
  magnitude = integer_digits - 1;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::int64_t place = -1;
    while (i < s.size() && isDigit(s[i])) {
      if (!nonzero && s[i] != '0') {
        nonzero = true;
        magnitude = place;
      }
      --place;
      ++i, ++digits;
    }
  }
  // A lone sign or a lone point has no digits and is refused, while "5." and ".5" each have one
  // and pass.
  if (digits == 0) return false;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative_exponent = s[i++] == '-';
    std::size_t exponent_digits = 0;
    while (i < s.size() && isDigit(s[i])) {
      // Saturates far beyond any double's range; the sign is all that matters there.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
      ++i, ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
    if (negative_exponent) exponent = -exponent;
  }
  // The whole text must have been consumed, so a trailing unit such as in "1.5px" is refused
  // instead of ignored.
  if (i != s.size()) return false;
  // Zero is settled here because magnitude means nothing without a non-zero digit: "0e999" must
  // read as zero, not be refused as too large. The sign is kept.
  if (!nonzero) {  // every digit zero, whatever the exponent
    out = negative ? -0.0 : 0.0;
    return true;
  }

  // The classic locale makes the conversion independent of the process's locale.
  std::istringstream stream{std::string(s)};
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  if (stream.fail() || !std::isfinite(value)) {
    // Out of range: a magnitude below one is a tiny value and reads as zero; a larger one
    // does not fit a double and is refused. (A long mantissa with a negative exponent may
    // still be huge: the magnitude, not the exponent's sign, decides.)
    if (magnitude + exponent >= 0) return false;
    value = negative ? -0.0 : 0.0;
  }
  out = value;
  return true;
}

// YYYY[-MM[-DD[Thh:mm[:ss[.fff]][Z|+hh:mm|-hh:mm]]]]: checked for shape, kept as text.
bool isIsoDate(std::string_view s) {
  if (s.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!isDigit(s[i])) return false;
  }
  for (char c : s.substr(4)) {
    if (!isDigit(c) && c != '-' && c != ':' && c != 'T' && c != 'Z' && c != '+' && c != '.') {
      return false;
    }
  }
  return true;
}

// One tag as readTag() found it. The name is a view into the parsed text, not a copy.
struct Tag {
  std::string_view name;
  std::size_t start = 0;      // offset of its '<', where problems with it are reported
  bool closing = false;       // </name>
  bool self_closing = false;  // <name/>
};

// A recursive descent parser over text it does not own: the text must outlive the parser. On
// success a method leaves pos_ just past what it consumed; on failure it returns false, and
// callers must return at once so that the first reason stands. The cursor is not rewound between
// documents, so use one parser per text.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool document(PlistValue& out) {
    if (s_.size() > kPlistMaxBytes) {
      char reason[64];
      std::snprintf(reason, sizeof(reason), "larger than %zu bytes", kPlistMaxBytes);
      return fail(reason);
    }
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // UTF-8 byte order mark
    if (!skipMisc(true)) return false;
    Tag tag;
    if (!readTag(tag)) return false;
    if (tag.name != "plist" || tag.closing) return fail("the root element is not <plist>");
    if (tag.self_closing) return fail("<plist> holds no value");
    if (!skipMisc(false)) return false;
    // Checked before reading the tag, so that an empty plist element gets this message instead of
    // one about an unexpected end tag.
    if (s_.substr(pos_, 2) == "</") return fail("<plist> holds no value");
    if (!readTag(tag)) return false;
    if (!value(tag, out, 0)) return false;
    if (!skipMisc(false)) return false;
    if (!readTag(tag)) return false;
    if (!tag.closing || tag.name != "plist") return fail("<plist> holds more than one value");
    if (!skipMisc(false)) return false;
    // skipMisc() also succeeds when it stops at another tag, so reaching the end of the text needs
    // its own test.
    if (pos_ != s_.size()) return fail("content after </plist>");
    return true;
  }

  // "line N: reason" for the first problem found.
  std::string error() const {
    int line = 1;
    for (std::size_t i = 0; i < error_pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "line %d: ", line);
    return prefix + reason_;
  }

 private:
  bool fail(std::string reason) {
    reason_ = std::move(reason);
    // The error is placed at the cursor, so a method that wants the start of a construct reported
    // must move pos_ back before calling this.
    error_pos_ = pos_;
    return false;
  }
  bool failAbout(const char* what, std::string_view name) {
    return fail(std::string(what) + " <" + std::string(name) + ">");
  }

  bool startsWith(std::string_view prefix) const {
    return s_.substr(pos_, prefix.size()) == prefix;
  }

  // Skips up to and past `terminator`; false (with an error) when it never comes.
  bool skipPast(std::string_view terminator, const char* unclosed) {
    // On failure pos_ has not moved, so the error names the line where the unclosed construct
    // began, not the end of the file.
    std::size_t end = s_.find(terminator, pos_);
    if (end == std::string_view::npos) return fail(unclosed);
    pos_ = end + terminator.size();
    return true;
  }

  // Whitespace, comments and processing instructions; a DOCTYPE too before the root. Stops at
  // the next tag. Any other text is refused: property lists hold text only inside elements.
  bool skipMisc(bool prolog) {
    for (;;) {
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      // The end of the text counts as success here; each caller decides whether more was required.
      if (pos_ >= s_.size()) return true;
      if (startsWith("<!--")) {
        if (!skipPast("-->", "unclosed comment")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "unclosed processing instruction")) return false;
      } else if (prolog && startsWith("<!DOCTYPE")) {
        if (!skipDoctype()) return false;
      } else if (s_[pos_] == '<') {
        return true;
      } else {
        return fail("text outside an element");
      }
    }
  }

  // <!DOCTYPE ...> with an optional [internal subset] and quoted identifiers.
  bool skipDoctype() {
    char quote = 0;
    int brackets = 0;
    // The 9 skips the length of "<!DOCTYPE". A closing angle bracket counts only outside quotes
    // and square brackets, so declarations in an internal subset do not end the DOCTYPE early.
    // Nothing in it is interpreted, so entities declared there stay unknown to entity().
    for (std::size_t i = pos_ + 9; i < s_.size(); ++i) {
      char c = s_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        pos_ = i + 1;
        return true;
      }
    }
    return fail("unclosed DOCTYPE");
  }

  // A start, end or empty-element tag at the current position; attributes are checked for
  // shape and ignored.
  bool readTag(Tag& tag) {
    if (pos_ >= s_.size()) return fail("unexpected end of file");
    if (s_[pos_] != '<') return fail("expected a tag");
    std::size_t start = pos_;
    ++pos_;
    tag = Tag{};
    tag.start = start;
    if (pos_ < s_.size() && s_[pos_] == '/') {
      tag.closing = true;
      ++pos_;
    }
    std::size_t name_start = pos_;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
    tag.name = s_.substr(name_start, pos_ - name_start);
    // Also catches markup that is not an element, such as a DOCTYPE after the root has started,
    // because '!' is not a name character.
    if (tag.name.empty()) {
      pos_ = start;
      return fail("malformed tag");
    }
    for (;;) {
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) {
        pos_ = start;
        return failAbout("unclosed tag", tag.name);
      }
      char c = s_[pos_];
      if (c == '>') {
        ++pos_;
        return true;
      }
      if (c == '/' && !tag.closing && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
        tag.self_closing = true;
        pos_ += 2;
        return true;
      }
      // An end tag may hold white space after its name but no attributes.
      if (tag.closing || !isNameChar(c)) {
        pos_ = start;
        return failAbout("malformed tag", tag.name);
      }
      while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '=') {
        pos_ = start;
        return failAbout("malformed attribute in", tag.name);
      }
      ++pos_;
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        pos_ = start;
        return failAbout("malformed attribute in", tag.name);
      }
      // Looks for the same quote character that opened the value, so the other kind of quote, or a
      // closing angle bracket, may stand inside it.
      std::size_t close = s_.find(s_[pos_], pos_ + 1);
      if (close == std::string_view::npos) {
        pos_ = start;
        return failAbout("unclosed attribute in", tag.name);
      }
      pos_ = close + 1;
    }
  }

  // The character data of element `name` up to its end tag, with entities, character
  // references, CDATA sections and comments resolved. Child elements are refused.
  bool text(const Tag& open, std::string& out) {
    out.clear();
    if (open.self_closing) return true;
    std::size_t start = pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '&') {
        if (!entity(out)) return false;
      } else if (c != '<') {
        // Ordinary characters are copied byte for byte, white space and line breaks included;
        // callers that do not want the padding use trim().
        out += c;
        ++pos_;
      } else if (startsWith("<!--")) {
        if (!skipPast("-->", "unclosed comment")) return false;
      } else if (startsWith("<![CDATA[")) {
        std::size_t end = s_.find("]]>", pos_ + 9);
        if (end == std::string_view::npos) return fail("unclosed CDATA section");
        // CDATA content is taken literally, so an ampersand in it does not start an entity.
        out.append(s_.substr(pos_ + 9, end - pos_ - 9));
        pos_ = end + 3;
      } else {
        Tag tag;
        if (!readTag(tag)) return false;
        if (tag.closing && tag.name == open.name) return true;
        // Moves back to the offending tag, so that the error gives its line rather than the
        // position after it.
        pos_ = tag.start;
        if (tag.closing) return failAbout("mismatched end tag in", open.name);
        return failAbout("element inside", open.name);
      }
    }
    pos_ = start;
    return failAbout("unclosed", open.name);
  }

  bool entity(std::string& out) {
    std::size_t end = s_.find(';', pos_);
    // Bounds the distance to the semicolon, so a bare ampersand is refused here instead of pairing
    // with a semicolon far below. The longest plain hexadecimal reference, to 10FFFF, has its
    // semicolon 9 characters after the ampersand and fits, with room for a few leading zeros.
    if (end == std::string_view::npos || end - pos_ > 12) return fail("malformed entity");
    std::string_view name = s_.substr(pos_ + 1, end - pos_ - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) return fail("malformed character reference");
      std::uint32_t cp = 0;
      for (char c : digits) {
        int d = isDigit(c)                    ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0) return fail("malformed character reference");
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        // Checked after each digit, so cp is at most 0x10FFFF before the next multiplication and
        // cannot overflow 32 bits, however many digits follow.
        if (cp > 0x10FFFF) return fail("character reference out of range");
      }
      // Zero and the surrogate range D800 to DFFF are not characters that UTF-8 text may carry
      // this way, so appendUtf8() never receives them.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
        return fail("character reference out of range");
      appendUtf8(out, cp);
    } else {
      return fail("unknown entity &" + std::string(name) + ";");
    }
    pos_ = end + 1;
    return true;
  }

  // The value whose start tag was just read.
  bool value(const Tag& tag, PlistValue& out, int depth) {
    using Kind = PlistValue::Kind;
    out = PlistValue{};
    if (tag.closing) return failAbout("unexpected end tag", tag.name);
    std::string body;
    if (tag.name == "dict" || tag.name == "array") {
      // Bounds the recursion, and with it the stack a deeply nested file can use. The outermost
      // container has depth 0, so exactly kPlistMaxDepth containers may be nested and the next one
      // is refused.
      if (depth >= kPlistMaxDepth) {
        pos_ = tag.start;
        char reason[64];
        std::snprintf(reason, sizeof(reason), "nesting deeper than %d levels", kPlistMaxDepth);
        return fail(reason);
      }
      bool dict = tag.name == "dict";
      out.kind = dict ? Kind::Dict : Kind::Array;
      if (tag.self_closing) return true;
      return dict ? dictBody(out, depth + 1) : arrayBody(out, depth + 1);
    }
    if (tag.name == "true" || tag.name == "false") {
      out.kind = Kind::Boolean;
      out.boolean = tag.name == "true";
      // Reads up to the end tag, so a boolean written as a start and end tag pair is accepted as
      // well as the self-closing form. White space and comments between the two are allowed.
      if (!text(tag, body)) return false;
      if (!trim(body).empty()) return failAbout("text inside", tag.name);
      return true;
    }
    if (tag.name == "string") {
      out.kind = Kind::String;
      return text(tag, out.text);
    }
    if (tag.name == "integer" || tag.name == "real") {
      if (!text(tag, body)) return false;
      std::string_view number = trim(body);
      // An empty number element is not an error: it takes the kind its tag names and keeps the
      // number a fresh PlistValue holds.
      if (number.empty()) {
        out.kind = tag.name == "integer" ? Kind::Integer : Kind::Real;
        return true;
      }
      // Either element may hold either form: tools write 1 as <real> and 0.5 as <integer>.
      if (parseInteger(number, out.integer)) {
        out.kind = Kind::Integer;
        return true;
      }
      // Also reached by whole numbers outside 64 bits: 9223372036854775808 fails parseInteger()
      // and is stored as a real, with a double's precision. The resulting kind thus follows the
      // text, not the tag.
      if (parseReal(number, out.real)) {
        out.kind = Kind::Real;
        return true;
      }
      return fail("bad number '" + std::string(excerpt(number, 40)) + "'");
    }
    if (tag.name == "data") {
      out.kind = Kind::Data;
      if (!text(tag, body)) return false;
      if (!decodeBase64(body, out.data)) return fail("bad Base64 in <data>");
      return true;
    }
    if (tag.name == "date") {
      out.kind = Kind::Date;
      if (!text(tag, body)) return false;
      out.text = trim(body);
      // An empty date is accepted and stays empty text.
      if (!out.text.empty() && !isIsoDate(out.text)) return fail("bad date '" + out.text + "'");
      return true;
    }
    pos_ = tag.start;
    return failAbout("unknown element", tag.name);
  }

  bool dictBody(PlistValue& out, int depth) {
    for (;;) {
      if (!skipMisc(false)) return false;
      Tag tag;
      // Tested before readTag(), which would report the end of the text without naming the
      // container left open.
      if (pos_ >= s_.size()) return fail("unclosed <dict>");
      if (!readTag(tag)) return false;
      if (tag.closing) {
        if (tag.name == "dict") return true;
        return fail("mismatched end tag in <dict>");
      }
      if (tag.name != "key") return failAbout("expected <key> in <dict>, found", tag.name);
      std::string key;
      if (!text(tag, key)) return false;
      if (!skipMisc(false)) return false;
      if (pos_ >= s_.size()) return fail("unclosed <dict>");
      if (!readTag(tag)) return false;
      // An end tag or a second key directly after a key means the value was left out. Without this
      // test the next key would be taken for the value and reported as an unknown element.
      if (tag.closing || tag.name == "key") return fail("<key>" + key + "</key> has no value");
      // Key and item are appended together, which keeps the two arrays the same length and
      // find()'s shared index valid. Duplicate keys are all stored.
      out.keys.push_back(std::move(key));
      out.items.emplace_back();
      // The reference to the last item stays valid during the call, because the nested value grows
      // its own items and not this vector.
      if (!value(tag, out.items.back(), depth)) return false;
    }
  }

  bool arrayBody(PlistValue& out, int depth) {
    for (;;) {
      if (!skipMisc(false)) return false;
      Tag tag;
      if (pos_ >= s_.size()) return fail("unclosed <array>");
      if (!readTag(tag)) return false;
      if (tag.closing) {
        if (tag.name == "array") return true;
        return fail("mismatched end tag in <array>");
      }
      out.items.emplace_back();
      if (!value(tag, out.items.back(), depth)) return false;
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string reason_;
  std::size_t error_pos_ = 0;
};

// Parses without logging, so that each public entry point can log a single line in its own form.
// On failure the message is built first and then the partial tree is cleared, so callers never see
// half a document.
bool parseQuietly(std::string_view text, PlistValue& out, std::string& error) {
  Parser parser(text);
  if (parser.document(out)) return true;
  error = parser.error();
  out = PlistValue{};
  return false;
}

}  // namespace

bool parsePlist(std::string_view text, PlistValue& out, std::string& error) {
  if (parseQuietly(text, out, error)) return true;
  log("plist: %s", error.c_str());
  return false;
}

bool readPlistFile(const std::string& path, PlistValue& out, std::string& error) {
  // Cleared up front because a failed file read skips the parser, and a value left from an earlier
  // call would otherwise survive the failure.
  out = PlistValue{};
  std::string text;
  // The parse runs only if the read succeeded, so error holds the reason of whichever step failed,
  // and the one log line below serves both.
  if (!readRegularFile(path, kPlistMaxBytes, text, error) || !parseQuietly(text, out, error)) {
    log("plist \"%s\": %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
