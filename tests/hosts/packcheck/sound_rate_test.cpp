// A sound file's sample rate read from its header, and the rate the browser mixes a pack at:
// the highest among the sounds the game names, 44.1 kHz for one that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "hosts/packcheck/pack_mixing_rate.h"
#include "hosts/packcheck/sound_rate.h"
#include "screens/pack_manifest.h"
#include "tests/support/flac_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Adds the characters without a terminating zero, so a four-letter chunk name takes exactly four
// bytes.
void append(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
// Writes the low `count` bytes of `value`, least significant first: le(out, 0x010A, 2) gives 0A
// 01. `count` must stay within 4, since a 32-bit value can't be shifted by 32 or more.
void le(Bytes& out, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// The same bytes as le(), most significant first, the order AIFF uses.
void be(Bytes& out, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A mono 16-bit PCM WAVE file at `rate`, with a LIST chunk (odd-sized, padded) before its
// format when `list_first`.
Bytes wave(std::uint32_t rate, bool list_first = false, int samples = 64) {
  // The body is built first because the RIFF size written below counts everything after itself,
  // "WAVE" included.
  Bytes body;
  append(body, "WAVE");
  if (list_first) {
    append(body, "LIST");
    // The size says 5 although 6 bytes follow: RIFF pads odd chunks to an even length without
    // counting the pad. A reader that skips only 5 looks for the next chunk one byte early.
    le(body, 5, 4);
    append(body, "INFOx");
    body.push_back(0);
  }
  append(body, "fmt ");
  le(body, 16, 4);
  le(body, 1, 2);
  le(body, 1, 2);
  le(body, rate, 4);
  // Bytes per second: one channel of 2-byte samples, so twice the rate.
  le(body, rate * 2, 4);
  le(body, 2, 2);
  le(body, 16, 2);
  append(body, "data");
  le(body, static_cast<std::uint32_t>(samples) * 2, 4);
  // A square wave with a period of 8 samples. The negative level wraps to unsigned and its low two
  // bytes are the 16-bit two's complement: -6000 becomes 0xE890, written 90 E8.
  for (int i = 0; i < samples; ++i) le(body, (i % 8) < 4 ? 6000 : -6000, 2);
  Bytes out;
  append(out, "RIFF");
  le(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// An AIFF header whose COMM chunk gives 44.1 kHz as an 80-bit extended float.
Bytes aiff44100() {
  Bytes out;
  append(out, "FORM");
  // 4 bytes for "AIFF", then 26 for the COMM chunk: an 8-byte chunk header and an 18-byte body.
  be(out, 4 + 26, 4);
  append(out, "AIFFCOMM");
  be(out, 18, 4);
  be(out, 1, 2);       // channels
  be(out, 100, 4);     // frames
  be(out, 16, 2);      // bits
  // The exponent is biased by 16383: 0x400E is 16398, hence 15. The mantissa keeps its leading 1
  // explicit, so its top 16 bits, 0xAC44, are the integer part: 44100.
  be(out, 0x400E, 2);  // exponent: 2^15
  be(out, 0xAC440000, 4);
  be(out, 0, 4);
  return out;
}

// The first Ogg page: its header, a one-segment table, then the codec's first packet.
Bytes oggPage(const std::string& packet_magic, std::uint32_t rate) {
  Bytes out;
  append(out, "OggS");
  // Zeroes the header fields between the magic and the segment count at offset 26, the page
  // checksum among them.
  out.resize(26, 0);
  out.push_back(1);   // segments
  out.push_back(30);  // the packet's length
  append(out, packet_magic);
  // In both branches the rate lands 12 bytes into the packet: 7 + 4 + 1 for Vorbis, 8 + 4 for
  // Opus.
  if (packet_magic == "\x01vorbis") {
    le(out, 0, 4);  // version
    out.push_back(2);
    le(out, rate, 4);
  } else {
    out.insert(out.end(), {1, 2, 0, 0});
    le(out, rate, 4);  // the input's rate; Opus decodes at 48 kHz whatever it says
  }
  // Pads the packet to the 30 bytes its segment table promises, after a 27-byte header and the
  // one-byte table.
  out.resize(27 + 1 + 30, 0);
  return out;
}

// An MP3 frame header with `b1` and `b2` as its second and third bytes, after `skip` bytes
// (an ID3v2 tag of that size when `tag`).
Bytes mp3(std::uint8_t b1, std::uint8_t b2, std::uint32_t skip = 0, bool tag = false) {
  Bytes out;
  if (tag) {
    append(out, "ID3");
    out.insert(out.end(), {4, 0, 0});
    // An ID3v2 size holds 7 bits per byte, top bit clear: 300 is written 0, 0, 2, 44, as 2 * 128 +
    // 44.
    for (int shift : {21, 14, 7, 0})
      out.push_back(static_cast<std::uint8_t>((skip >> shift) & 0x7F));
  }
  out.resize(out.size() + skip, 0);
  out.insert(out.end(), {0xFF, b1, b2, 0x44});
  // Only zeros follow, so no second frame header is there to confirm the first.
  out.resize(out.size() + 400, 0);
  return out;
}

// A VOC file with a single block of type `block`. For a sound data block the rate is 1000000 /
// (256 - time_constant), so 131 gives 1000000 / 125 = 8000.
Bytes voc(std::uint8_t block, std::uint8_t time_constant) {
  Bytes out;
  append(out, "Creative Voice File\x1A");
  // The offset of the first block: a 20-byte signature and three 2-byte fields.
  le(out, 26, 2);
  le(out, 0x010A, 2);
  le(out, 0x1129, 2);
  out.push_back(block);
  // The length covers the time constant, the codec byte and two samples; the last zero pushed
  // below is the terminator block.
  le(out, 4, 3);
  out.push_back(time_constant);
  out.insert(out.end(), {0, 0x80, 0x80, 0});
  return out;
}

TEST(SoundSampleRate, ReadsEachFormatsHeader) {
  Bytes cut_wave = wave(44100, true);
  // 12 bytes of RIFF header and 14 of padded LIST chunk leave just the "fmt " name, with neither
  // size nor rate after it.
  cut_wave.resize(30);
  Bytes flac = testing_world::constantFlac(1);
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<int> rate;
  } cases[] = {
      {"WAV", wave(22050), 22050},
      {"WAV, a LIST chunk before its format", wave(48000, true), 48000},
      {"WAV cut short before its format", cut_wave, std::nullopt},
      {"AIFF", aiff44100(), 44100},
      {"VOC, sound data block", voc(1, 256 - 125), 8000},
      {"VOC, a block without a rate", voc(5, 0), std::nullopt},
      {"Ogg Vorbis", oggPage("\x01vorbis", 44100), 44100},
      {"Ogg Opus", oggPage("OpusHead", 16000), 48000},
      {"FLAC", flac, 44100},
      {"MP3, MPEG 1", mp3(0xFB, 0x90), 44100},
      {"MP3, MPEG 1 at 48 kHz", mp3(0xFB, 0x94), 48000},
      {"MP3, MPEG 2", mp3(0xF3, 0x90), 22050},
      {"MP3, MPEG 2.5", mp3(0xE3, 0x90), 11025},
      {"MP3 past an ID3 tag and padding", mp3(0xFB, 0x94, 300, true), 48000},
      {"MP3, only reserved frame headers", mp3(0xFB, 0x9C), std::nullopt},
      {"MIDI", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6}, std::nullopt},
      {"not a sound", Bytes(100, 7), std::nullopt},
      {"empty", Bytes{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(packcheck::soundSampleRate(c.bytes), c.rate) << c.name;
}

TEST(SoundSampleRate, ReadsTheGeneratedPacksSounds) {
  for (const char* name : {"Tap_correct.mp3", "Tap_Incorrect.mp3", "Hint.mp3", "bg.wav"}) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(
        engine::readRegularFile(std::string(HO_ASSET_DIR) + "/" + name, 1 << 26, bytes, problem))
        << name << ": " << problem;
    EXPECT_EQ(packcheck::soundSampleRate(bytes), std::string(name) == "bg.wav" ? 11025 : 22050)
        << name;
  }
}

#if defined(HO_LAME)
TEST(SoundSampleRate, ReadsAnEncodersMp3) {
  testing_world::TempDir dir;
  dir.write("in.wav", wave(48000, false, 48000));
  // Resampling makes the output's rate differ from the 48 kHz input, so the expected 44100 can
  // only come from the encoded file.
  const std::string command = std::string(HO_LAME) + " --quiet --resample 44.1 '" +
                              dir.file("in.wav") + "' '" + dir.file("out.mp3") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Bytes bytes;
  std::string problem;
  ASSERT_TRUE(engine::readRegularFile(dir.file("out.mp3"), 1 << 26, bytes, problem)) << problem;
  EXPECT_EQ(packcheck::soundSampleRate(bytes), 44100);
}
#endif

class PackMixingRate : public ::testing::Test {
 protected:
  // The generated pack's sounds, then `name` replaced by `bytes`.
  std::string packWith(const std::string& name, const Bytes& bytes) {
    // Copying every sound again, with overwriting, undoes the replacement an earlier call made in
    // the same folder, so each case differs from the generated pack by one file.
    for (screens::PackFileKind kind : {screens::PackFileKind::Effect, screens::PackFileKind::Music})
      for (const std::string& sound : screens::packFileNames(kind))
        fs::copy_file(fs::path(HO_ASSET_DIR) / sound, dir_.file(sound),
                      fs::copy_options::overwrite_existing);
    // Must follow the copying, which would otherwise put the original back over `name`.
    dir_.write(name, bytes);
    return dir_.path();
  }
  // googletest builds a new fixture for each test, so the folder is shared by the calls within one
  // test but not between tests.
  testing_world::TempDir dir_;
};

TEST_F(PackMixingRate, IsTheHighestRateAmongTheSoundsTheGameNames) {
  std::vector<std::string> notes;
  EXPECT_EQ(packcheck::packMixingRate(HO_ASSET_DIR, notes), 22050);
  EXPECT_TRUE(notes.empty());

  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    int rate;
  } cases[] = {
      {"a 44.1 kHz effect", "Hint.mp3", wave(44100), 44100},
      {"44.1 kHz music", "bg.wav", wave(44100), 44100},
      {"a slower effect", "Hint.mp3", wave(8000), 22050},
      {"a 96 kHz effect, held to 48 kHz", "Tap_correct.mp3", wave(96000), 48000},
  };
  // WAVE bytes go in under .mp3 names too, so the expected rates hold only if the content, not the
  // extension, decides the format. The 8 kHz effect leaves 22050, which other effects still have.
  for (const Case& c : cases) {
    notes.clear();
    EXPECT_EQ(packcheck::packMixingRate(packWith(c.file, c.bytes), notes), c.rate) << c.name;
    EXPECT_TRUE(notes.empty()) << c.name << ": " << (notes.empty() ? "" : notes[0]);
  }
}

TEST_F(PackMixingRate, CountsASoundWhoseRateCannotBeReadAs44100WithANote) {
  std::vector<std::string> notes;
  EXPECT_EQ(packcheck::packMixingRate(packWith("Hint.mp3", Bytes(64, 1)), notes), 44100);
  // Stops the test here on a wrong count, as notes[0] is read next.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Hint.mp3"), std::string::npos) << notes[0];

  notes.clear();
  // Works on the folder packWith() filled above. Two sounds are now missing and the rest are
  // readable, hence one note for each missing file.
  fs::remove(dir_.file("bg.wav"));
  fs::remove(dir_.file("Hint.mp3"));
  EXPECT_EQ(packcheck::packMixingRate(dir_.path(), notes), 44100);
  EXPECT_EQ(notes.size(), 2u);

  // A folder without any sound.
  testing_world::TempDir empty;
  notes.clear();
  EXPECT_EQ(packcheck::packMixingRate(empty.path(), notes), 44100);
  EXPECT_FALSE(notes.empty());
}

}  // namespace
