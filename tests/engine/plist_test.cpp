/*
 * Checks the plist reader on text and on files: the values it returns, the limits it keeps and the
 * errors it reports. Small helpers build documents and parse those expected to succeed, while the
 * fixture installs a recording backend so that tests can count log lines. A refused input has to
 * give false, an error text and, where the log is checked, a single line containing that error or
 * the file's path. The accepted cases pin down number forms, text escapes and fallbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/plist.h"

namespace {

using engine::PlistValue;
using Kind = engine::PlistValue::Kind;

std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
         "</plist>\n";
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the test therefore goes on with whatever the parser left in v.
PlistValue parseOk(const std::string& text) {
  PlistValue v;
  std::string error;
  EXPECT_TRUE(engine::parsePlist(text, v, error)) << error << "\n" << text;
  return v;
}

// Opens all the arrays before closing them, so nested(2) gives two levels, one inside the other,
// and not two neighbours.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<array>";
  for (int i = 0; i < depth; ++i) s += "</array>";
  return s;
}

// Installs the recording backend so that log lines can be counted.
struct PlistTest : ::testing::Test {
  // A member, so it outlives the engine: TearDown shuts the engine down before the fixture and its
  // backend are destroyed.
  engine::HeadlessBackend backend;
  void SetUp() override { engine::install(backend.platform(), {"", ""}); }
  void TearDown() override { engine::shutdown(); }
};

TEST_F(PlistTest, ReadsARealWorldFile) {
  // Starts with a UTF-8 byte order mark and has a DOCTYPE and comments, which the parser must step
  // over without logging.
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<!-- written by a particle tool -->\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "  <key>maxParticles</key>   <integer>120</integer>\n"
      "  <!-- a comment between entries -->\n"
      "  <key>angle</key><real>-90.5</real>\n"
      "  <key>speed</key><integer>2.5</integer>\n"  // a fraction in <integer>
      "  <key>gravityx</key><real>3</real>\n"       // a whole number in <real>
      "  <key>empty</key><integer></integer>\n"
      "  <key>emptyReal</key><real/>\n"
      "  <key>exponent</key><real>1.5E+2</real>\n"
      "  <key>name</key><string>spark.png</string>\n"
      "  <key>blank</key><string/>\n"
      "  <key>on</key><true/>\n"
      "  <key>off</key><false></false>\n"
      "  <key>when</key><date>2024-01-02T03:04:05Z</date>\n"
      "  <key>bytes</key><data>\n    AAEC\n    /w==\n  </data>\n"
      "  <key>list</key><array><integer>-7</integer><string>x</string><dict/></array>\n"
      "  <key>name</key><string>later.png</string>\n"  // a repeated key: the last one counts
      "</dict>\n"
      "</plist>\n";
  PlistValue v = parseOk(text);
  ASSERT_EQ(v.kind, Kind::Dict);
  // The fallback differs from the expected value, so a lookup that missed would show up as -1. The
  // empty numbers below use the same trick to prove that they read as 0.
  EXPECT_EQ(v.number("maxParticles", -1), 120);
  EXPECT_EQ(v.find("maxParticles")->kind, Kind::Integer);
  EXPECT_EQ(v.number("angle", 0), -90.5);
  EXPECT_EQ(v.number("speed", 0), 2.5);
  EXPECT_EQ(v.number("gravityx", 0), 3);
  EXPECT_EQ(v.number("empty", -1), 0);
  EXPECT_EQ(v.number("emptyReal", -1), 0);
  EXPECT_EQ(v.number("exponent", 0), 150);
  EXPECT_EQ(v.number("name", -1), -1);     // not a number: the fallback
  EXPECT_EQ(v.number("missing", 42), 42);  // absent: the fallback
  EXPECT_EQ(v.string("name"), "later.png");
  EXPECT_EQ(v.string("blank", "x"), "");
  EXPECT_TRUE(v.flag("on", false));
  EXPECT_FALSE(v.flag("off", true));
  // A number serves as a flag too: 120 is not zero, so it reads as true.
  EXPECT_TRUE(v.flag("maxParticles", false));
  EXPECT_EQ(v.find("when")->kind, Kind::Date);
  EXPECT_EQ(v.find("when")->text, "2024-01-02T03:04:05Z");
  // The Base64 text is spread over two indented lines; the white space is skipped and the pieces
  // join into four bytes.
  EXPECT_EQ(v.find("bytes")->data, (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0xff}));
  const PlistValue* list = v.find("list");
  ASSERT_EQ(list->kind, Kind::Array);
  // ASSERT, because the lines below index into the list.
  ASSERT_EQ(list->items.size(), 3u);
  EXPECT_EQ(list->items[0].integer, -7);
  EXPECT_EQ(list->items[1].text, "x");
  EXPECT_EQ(list->items[2].kind, Kind::Dict);
  EXPECT_TRUE(backend.logLines().empty());
}

TEST_F(PlistTest, ResolvesTextEscapes) {
  PlistValue v =
      parseOk(wrap("<string>a &lt;b&gt; &amp; &quot;&apos; &#65;&#x42;&#xe9; <!-- gone -->"
                   "<![CDATA[<raw> & ]]>  </string>"));
  // The comment vanishes but the space before it stays, and CDATA keeps its markup as plain text.
  // The three spaces at the end are one from inside the CDATA and two after it, so text is not
  // trimmed. Character E9 comes out as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(v.text, "a <b> & \"' AB\xC3\xA9 <raw> &   ");
}

TEST_F(PlistTest, NumbersInBothForms) {
  // A long mantissa with a negative exponent can still be large: 10^400 × 10^-100.
  const std::string long_mantissa = "<real>1" + std::string(400, '0') + "e-100</real>";
  // The 400 zeros and the two digits put the value at 25 × 10^-402, which the exponent 402 brings
  // back to 25. A reader that worked out the fraction first would underflow to zero.
  const std::string long_fraction = "<real>0." + std::string(400, '0') + "25e402</real>";
  // The kind follows the number as well as the tag: 0.25 inside <integer> becomes Real, while 2.
  // inside <real> stays Real although it is whole. The zero with a 20-digit exponent checks that
  // an exponent too big for a 64-bit integer does no harm when the digits are all zero.
  const struct {
    std::string element;
    double expected;
    Kind kind;
  } cases[] = {
      {long_mantissa, 1e300, Kind::Real},
      {long_fraction, 25, Kind::Real},
      {"<real>-0e-99999999999999999999</real>", 0, Kind::Real},
      {"<integer>+7</integer>", 7, Kind::Integer},
      {"<integer> -12 </integer>", -12, Kind::Integer},
      {"<integer>9223372036854775807</integer>", 9223372036854775807.0, Kind::Integer},
      {"<integer>0.25</integer>", 0.25, Kind::Real},
      {"<real>-.5</real>", -0.5, Kind::Real},
      {"<real>2.</real>", 2, Kind::Real},
      {"<real>1e-3</real>", 0.001, Kind::Real},
      {"<real>0.1</real>", 0.1, Kind::Real},
      {"<real>1e-400</real>", 0, Kind::Real},  // underflow reads as zero
  };
  for (const auto& c : cases) {
    PlistValue v = parseOk(wrap(c.element));
    EXPECT_EQ(v.kind, c.kind) << c.element;
    // The fallback of -1 matches none of the expected values, so a result that is not a number
    // cannot pass.
    EXPECT_DOUBLE_EQ(v.asNumber(-1), c.expected) << c.element;
  }
}

TEST_F(PlistTest, NestingIsCapped) {
  // The deepest nesting allowed: 256 arrays, with the surrounding <plist> not counted. One more is
  // refused below.
  parseOk(wrap(nested(engine::kPlistMaxDepth)));
  PlistValue v;
  std::string error;
  EXPECT_FALSE(engine::parsePlist(wrap(nested(engine::kPlistMaxDepth + 1)), v, error));
  EXPECT_NE(error.find("nesting deeper than 256"), std::string::npos) << error;
}

TEST_F(PlistTest, RefusesMalformedInputWithOneLogLine) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // Reasons are matched as parts of the error, so they leave out the line number. Overflow is
  // refused (1e999, or 400 nines with e-10), although underflow reads as zero. In the cut-off
  // cases 39 digits plus a two-byte character make 41 bytes, so the character is dropped; 38 plus
  // three bytes is also 41; 37 plus three is exactly 40, so the character stays and the 9 after it
  // goes.
  const Case cases[] = {
      {"", "unexpected end of file"},
      {"<dict></dict>", "root element is not <plist>"},
      {"<plist><dict>", "unclosed <dict>"},
      {"<plist><array><integer>1</integer>", "unclosed <array>"},
      {"<plist><dict><key>a</key><string>x</dict></plist>", "mismatched end tag in <string>"},
      {"<plist><dict><key>a</key><integer>1</dict></plist>", "mismatched end tag in <integer>"},
      {"<plist><dict><key>a</key><string>x", "unclosed <string>"},
      {"<plist><dict><key>a</key><color>red</color></dict></plist>", "unknown element <color>"},
      {"<plist><dict><key>a</key></dict></plist>", "<key>a</key> has no value"},
      {"<plist><dict><key>a</key><key>b</key></dict></plist>", "has no value"},
      {"<plist><dict><string>x</string></dict></plist>", "expected <key>"},
      {"<plist><integer>12x</integer></plist>", "bad number '12x'"},
      {"<plist><real>1.2.3</real></plist>", "bad number"},
      {"<plist><real>1e999</real></plist>", "bad number"},
      {"<plist><real>" + std::string(400, '9') + "e-10</real></plist>", "bad number"},
      // The message keeps 40 bytes of the number, cut before a character that would not fit.
      {"<plist><real>" + std::string(39, '1') + "\xC3\xA9</real></plist>",
       "bad number '" + std::string(39, '1') + "'"},
      {"<plist><real>" + std::string(38, '1') + "\xE2\x82\xAC</real></plist>",
       "bad number '" + std::string(38, '1') + "'"},
      {"<plist><real>" + std::string(37, '1') +
           "\xE2\x82\xAC"
           "9</real></plist>",
       "bad number '" + std::string(37, '1') + "\xE2\x82\xAC'"},
      {"<plist><dict/>stray text</plist>", "text outside an element"},
      {"<plist><dict/></plist><plist>", "content after </plist>"},
      {"<plist><dict/><dict/></plist>", "more than one value"},
      {"<plist></plist>", "holds no value"},
      {"<plist/>", "holds no value"},
      {"<plist><data>@@@@</data></plist>", "Base64"},
      {"<plist><string>&bogus;</string></plist>", "unknown entity &bogus;"},
      {"<plist><string>&#xD800;</string></plist>", "out of range"},
      {"<plist><string>a & b</string></plist>", "malformed entity"},
      {"<plist><!-- never closed", "unclosed comment"},
      {"<plist><true>yes</true></plist>", "text inside <true>"},
      {"<plist><date>yesterday</date></plist>", "bad date"},
      {"<plist><string>a<b>c</b></string></plist>", "element inside <string>"},
      {"<plist version=\"1.0><dict/></plist>", "unclosed attribute"},
      {"<plist><dict", "unclosed tag <dict>"},
      {"<plist><></plist>", "malformed tag"},
      {"<plist><dict></array></plist>", "mismatched end tag in <dict>"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since the count below must cover this parse alone.
    backend.clearEvents();
    PlistValue v;
    std::string error;
    EXPECT_FALSE(engine::parsePlist(c.text, v, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    ASSERT_EQ(backend.logLines().size(), 1u) << c.text;
    // The parser logs by itself, and its line carries the same text that the caller receives.
    EXPECT_NE(backend.logLines()[0].find(error), std::string::npos);
  }
}

TEST_F(PlistTest, ErrorsNameTheLine) {
  PlistValue v;
  std::string error;
  EXPECT_FALSE(
      engine::parsePlist("<plist>\n<dict>\n<key>a</key><bogus/>\n</dict></plist>", v, error));
  EXPECT_EQ(error, "line 3: unknown element <bogus>");
}

TEST_F(PlistTest, RefusesOversizedInput) {
  // The string body alone fills the limit of 8388608 bytes (8 × 1024 × 1024), so the tags around
  // it push the document over.
  std::string big = wrap("<string>" + std::string(engine::kPlistMaxBytes, 'x') + "</string>");
  PlistValue v;
  std::string error;
  EXPECT_FALSE(engine::parsePlist(big, v, error));
  EXPECT_NE(error.find("larger than 8388608 bytes"), std::string::npos) << error;
}

TEST_F(PlistTest, ReadsFilesAndNamesTheFileWhenItCannot) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ho_plist_file_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string good = (dir / "good.plist").string();
  const std::string bad = (dir / "bad.plist").string();
  std::ofstream(good) << wrap("<dict><key>duration</key><real>-1</real></dict>");
  // Well-formed up to the key, then the dictionary is neither given a value nor closed.
  std::ofstream(bad) << wrap("<dict><key>duration</key>");
  const std::string missing = (dir / "missing.plist").string();

  // Shared by all the reads on purpose: it still holds the dictionary from the good file when the
  // bad one is read, so the kind check below proves that a failed read clears old contents.
  PlistValue v;
  std::string error;
  EXPECT_TRUE(engine::readPlistFile(good, v, error)) << error;
  EXPECT_EQ(v.number("duration", 0), -1);
  for (const std::string& path : {bad, missing}) {
    // Exactly one line per failure, whether the file cannot be parsed or cannot be opened.
    backend.clearEvents();
    EXPECT_FALSE(engine::readPlistFile(path, v, error)) << path;
    EXPECT_EQ(v.kind, Kind::String);  // reset, not half filled
    ASSERT_EQ(backend.logLines().size(), 1u) << path;
    EXPECT_NE(backend.logLines()[0].find(path), std::string::npos) << backend.logLines()[0];
  }
  fs::remove_all(dir);
}

}  // namespace
