// The pack checker: clean on the generated pack, and on damaged copies of it each planted fault
// is reported once, on the file that holds it; the command's exit status and JSON follow.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "engine/engine.h"
#include "hosts/packcheck/pack_check.h"
#include "screens/pack_manifest.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using packcheck::Report;
using packcheck::Row;
using packcheck::Status;

// Binary mode keeps every byte as it is, so replaceIn can write back what it read with nothing
// changed but its edit. A file that does not open reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the whole
// file is on disk before the checker reads it. Old contents are replaced. PNG and WAVE bytes also
// pass through here as strings.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Changes the first match only. ASSERT_NE needs a void function and, on a miss, leaves just this
// function: the file stays as it was, the failure is recorded and the calling test runs on.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = readText(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  writeText(path, text);
}

// A WAVE file whose data chunk is empty: it decodes, to no sound at all.
std::vector<std::uint8_t> silentWave() {
  std::vector<std::uint8_t> wave = sdl_tests::tinyWave();
  // tinyWave puts 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header before
  // its samples, so the first 44 bytes are everything but the sound.
  const std::vector<std::uint8_t> header(wave.begin(), wave.begin() + 44);
  std::vector<std::uint8_t> empty = header;
  // Sizes are little-endian, low byte first. The RIFF size leaves out the first 8 bytes of the
  // file: 44 - 8 = 36.
  empty[4] = 36, empty[5] = empty[6] = empty[7] = 0;  // RIFF size
  empty[40] = empty[41] = empty[42] = empty[43] = 0;  // data size
  return empty;
}

// The pointers lead into report.rows, so the report must outlive the result and its rows must not
// change meanwhile. Unused rows are left out because an extra file does not make a folder
// unusable.
std::vector<const Row*> problems(const Report& report) {
  std::vector<const Row*> rows;
  for (const Row& row : report.rows) {
    if (row.status != Status::Ok && row.status != Status::Unused) rows.push_back(&row);
  }
  return rows;
}

std::string describe(const Report& report) {
  std::ostringstream out;
  for (const Row* row : problems(report)) {
    out << "  " << row->file << ": " << packcheck::statusName(row->status) << ", " << row->detail
        << "\n";
  }
  return out.str();
}

class PackCheckTest : public sdl_tests::LoggedEngineTest {
 protected:
  // A copy of the generated pack to damage.
  std::string copyOfPack() {
    // The target folder already exists, so the contents of the pack land directly in it. Without
    // an overwrite option fs::copy throws on a file that is already there, so a test can call this
    // only once.
    fs::copy(HO_ASSET_DIR, dir_.path(), fs::copy_options::recursive);
    return dir_.path();
  }
  Report check(const std::string& folder) {
    // The decoders stay in scope until checkPack has returned. Sound is expected to be ready
    // first, so that a setup failure shows as such and not just as trouble with the sound files.
    packcheck::Decoders decoders;
    EXPECT_TRUE(decoders.soundReady());
    return packcheck::checkPack(folder);
  }

  // GoogleTest builds a new fixture for each test, so each has its own folder and damage done by
  // one never reaches another.
  sdl_tests::TempDir dir_;
};

TEST_F(PackCheckTest, TheGeneratedPackIsUsableAndEveryNamedFileIsChecked) {
  const Report report = check(HO_ASSET_DIR);
  EXPECT_TRUE(report.usable()) << describe(report);
  // This covers the direction the loops below do not: they look for a row for each name in the
  // manifest, while this finds files in the folder that nothing names.
  EXPECT_EQ(report.unused(), 0);
  // One row per file the game names, with what was found in it.
  for (const screens::PackFile& file : screens::packManifest().files) {
    const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                  [&](const Row& r) { return r.file == file.name; });
    // The iterator is dereferenced below, so a name without a row has to end the test here.
    ASSERT_NE(row, report.rows.end()) << file.name;
    EXPECT_EQ(row->status, Status::Ok) << file.name << ": " << row->detail;
    EXPECT_FALSE(row->detail.empty()) << file.name;
  }
  for (const std::string& font : screens::packManifest().fonts) {
    const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                  [&](const Row& r) { return r.file == font; });
    ASSERT_NE(row, report.rows.end()) << font;
    // Font rows are filed under the name the game asks for, such as "Marker Felt", and not under
    // the file that fonts.txt maps it to.
    EXPECT_EQ(row->kind, "font");
  }
}

TEST_F(PackCheckTest, SoundsReportWhatTheyHoldAndHowLongTheyLast) {
  const Report report = check(HO_ASSET_DIR);
  int sounds = 0;
  for (const Row& row : report.rows) {
    if (row.kind != "effect" && row.kind != "music") continue;
    ++sounds;
    double seconds = 0;
    char format[16] = {};
    // A detail such as "MP3 data, 0.1 s" fills format with "MP3" and seconds with 0.1, which makes
    // 2 conversions. The width 15 leaves room for the terminator in format[16]. The closing "s" is
    // not verified, since sscanf counts conversions only.
    ASSERT_EQ(std::sscanf(row.detail.c_str(), "%15s data, %lf s", format, &seconds), 2)
        << row.file << ": " << row.detail;
    EXPECT_GT(seconds, 0) << row.file;
  }
  // Without a fixed count the loop would also pass on a report that has no sound rows.
  EXPECT_EQ(sounds, 8);  // seven effects and the music
}

// A damage to a copy of the pack and the one row that must report it.
struct PlantedFault {
  // Serves as the failure message and, with other characters turned into underscores, as the
  // test's name, so it must stay unique in kFaults after that change.
  const char* what;
  std::function<void(const std::string& dir)> damage;
  // Compared with Row::file, which for a font is the font's name and for a missing texture is the
  // texture, not the plist that asks for it.
  const char* file;  // the row that reports it
  Status status;
  const char* detail_part;  // a part of the row's detail
};

// fs::remove does not throw when the file is not there. A misspelt name would leave the pack
// whole, and the test would then fail for want of a reported problem.
void removeFile(const std::string& dir, const char* name) {
  fs::remove(dir + "/" + name);
}

// Keeping the first half leaves the start of the file intact, so the damage is in what follows. A
// missing file makes file_size throw.
void truncateFile(const std::string& dir, const char* name) {
  const std::string path = dir + "/" + name;
  fs::resize_file(path, fs::file_size(path) / 2);
}

// Replaces the file with a valid picture in one colour, so that its size is the only thing wrong
// with it. A folder in the name must already exist.
void writePng(const std::string& dir, const char* name, int w, int h) {
  const std::vector<std::uint8_t> png = sdl_tests::solidPng(w, h, 200, 40, 40);
  writeText(dir + "/" + name, std::string(png.begin(), png.end()));
}

// Each entry runs on its own fresh copy and must lead to exactly one problem row, so a damage must
// not break a second file or font on the way.
const PlantedFault kFaults[] = {
    {"a picture is missing", [](const std::string& d) { removeFile(d, "BG3.png"); }, "BG3.png",
     Status::Missing, "not in the folder"},
    {"a truncated image", [](const std::string& d) { truncateFile(d, "hint_btn.png"); },
     "hint_btn.png", Status::Unreadable, "does not decode"},
    {"a level picture not 4:3", [](const std::string& d) { writePng(d, "BG5.png", 1024, 600); },
     "BG5.png", Status::WrongSize, "expected 1024x768"},
    {"a bar frame that does not span the HUD",
     [](const std::string& d) { writePng(d, "obj_frame.png", 900, 150); }, "obj_frame.png",
     Status::WrongSize, "at least 1024x150"},
    {"a sound switch image of another size",
     [](const std::string& d) { writePng(d, "level_sound_off_btn.png", 50, 50); },
     "level_sound_off_btn.png", Status::WrongSize, "like level_sound_btn.png"},
    {"an overlay button too wide to stand beside the next",
     [](const std::string& d) { writePng(d, "reset_btn.png", 260, 90); }, "reset_btn.png",
     Status::WrongSize, "at most 200 wide"},
    {"a filled star that does not cover its outline",
     [](const std::string& d) { writePng(d, "star_2f.png", 100, 100); }, "star_2f.png",
     Status::WrongSize, "like star_2.png"},
    {"a particle file cut short", [](const std::string& d) { truncateFile(d, "small_obj.plist"); },
     "small_obj.plist", Status::Unreadable, "line"},
    {"a particle texture outside the folder",
     [](const std::string& d) {
       replaceIn(d + "/hint_position.plist", "<string>particle.png</string>",
                 "<string>../particle.png</string>");
     },
     "hint_position.plist", Status::Unreadable, "not a name inside the folder"},
    {"a particle texture that is not there",
     [](const std::string& d) {
       // The row is filed under the texture, while the plist that names it appears in the detail.
       // The other two plists still use particle.png, which stays in place.
       replaceIn(d + "/bg_particle.plist", "<string>particle.png</string>",
                 "<string>spark.png</string>");
     },
     "spark.png", Status::Missing, "texture of bg_particle.plist"},
    {"a particle value that cannot be used",
     [](const std::string& d) {
       // The search text spans a line break and the indent of the next line, so it depends on the
       // plist's exact layout. Including the key makes sure that this value is the one changed.
       replaceIn(d + "/small_obj.plist", "<key>blendFuncSource</key>\n    <integer>770",
                 "<key>blendFuncSource</key>\n    <integer>12345");
     },
     "small_obj.plist", Status::Unreadable, "blendFuncSource"},
    {"an effect that is not sound",
     [](const std::string& d) { writeText(d + "/Hint.mp3", std::string(3000, 'x')); }, "Hint.mp3",
     Status::Unreadable, "does not decode as sound"},
    {"an effect without samples",
     [](const std::string& d) {
       // The WAVE bytes go under an .mp3 name. Unlike the entry above, this file decodes, and the
       // fault is that nothing comes out.
       const std::vector<std::uint8_t> wave = silentWave();
       writeText(d + "/Tap_correct.mp3", std::string(wave.begin(), wave.end()));
     },
     "Tap_correct.mp3", Status::Unreadable, "holds no sound"},
    {"the music is missing", [](const std::string& d) { removeFile(d, "bg.wav"); }, "bg.wav",
     Status::Missing, "not in the folder"},
    {"a name in the wrong case",
     [](const std::string& d) { fs::rename(d + "/Scroll.mp3", d + "/scroll.mp3"); }, "Scroll.mp3",
     Status::Missing, "the folder has 'scroll.mp3'"},
    {"the font map is missing", [](const std::string& d) { removeFile(d, "fonts.txt"); },
     "fonts.txt", Status::Missing, "not in the folder"},
    {"a font mapped to a file that is not there",
     [](const std::string& d) {
       // The whole map is replaced, so the other font needs a working line too, or it would be
       // reported as a second problem. That line relies on DejaVu being installed at this path.
       writeText(d + "/fonts.txt",
                 "Marker Felt = missing-face.ttf\n"
                 "SnowForSanta = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n");
     },
     "Marker Felt", Status::Unreadable, "missing-face.ttf is missing"},
    {"a font mapped to a file that is no font",
     [](const std::string& d) {
       writeText(d + "/broken.ttf", "not a font");
       writeText(d + "/fonts.txt",
                 "Marker Felt = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                 "SnowForSanta = broken.ttf\n");
     },
     "SnowForSanta", Status::Unreadable, "broken.ttf does not open as a font"},
    {"a font the map does not name",
     [](const std::string& d) {
       // A font without a line in the map is Missing, while one whose line leads to a bad or
       // absent file is Unreadable, as in the two entries above.
       writeText(d + "/fonts.txt",
                 "Marker Felt = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n");
     },
     "SnowForSanta", Status::Missing, "lists no file for it"},
    {"the settings lack their key",
     [](const std::string& d) { writeText(d + "/settings.txt", "# nothing here\nother=1\n"); },
     "settings.txt", Status::Unreadable, "no value for ad_unit_id"},
};

class PlantedFaultTest : public PackCheckTest,
                         public ::testing::WithParamInterface<PlantedFault> {};

TEST_P(PlantedFaultTest, IsReportedOnceOnItsFile) {
  const PlantedFault& fault = GetParam();
  const std::string dir = copyOfPack();
  fault.damage(dir);
  const Report report = check(dir);
  const std::vector<const Row*> found = problems(report);
  // More than one row would mean that a single cause is reported twice, and none that it went
  // unseen. The checks below read found[0], so the test must stop here otherwise.
  ASSERT_EQ(found.size(), 1u) << fault.what << ":\n" << describe(report);
  EXPECT_EQ(found[0]->file, fault.file) << fault.what;
  EXPECT_EQ(found[0]->status, fault.status) << fault.what << ": " << found[0]->detail;
  EXPECT_NE(found[0]->detail.find(fault.detail_part), std::string::npos)
      << fault.what << ": " << found[0]->detail;
  EXPECT_FALSE(report.usable());
}

INSTANTIATE_TEST_SUITE_P(DamagedPacks, PlantedFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& param) {
                           // Test names may not hold spaces or punctuation: "a level picture not
                           // 4:3" becomes "a_level_picture_not_4_3". The cast is needed because
                           // isalnum is undefined for negative char values.
                           std::string name = param.param.what;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(PackCheckTest, FilesTheGameNeverUsesAreListedWithoutFailingTheFolder) {
  const std::string dir = copyOfPack();
  writeText(dir + "/notes.txt", "art credits");
  fs::create_directories(dir + "/old");
  writePng(dir, "old/BG1.png", 1024, 768);
  writeText(dir + "/.hidden", "editor state");
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  std::vector<std::string> unused;
  for (const Row& row : report.rows) {
    if (row.status == Status::Unused) unused.push_back(row.file);
  }
  // Comparing whole vectors also fixes the order of the rows, and shows that .hidden is not listed
  // at all.
  EXPECT_EQ(unused, (std::vector<std::string>{"notes.txt", "old/BG1.png"}));
}

TEST_F(PackCheckTest, ATextureInASubfolderAndAFontInTheFolderCountAsUsed) {
  const std::string dir = copyOfPack();
  fs::create_directories(dir + "/fx");
  fs::rename(dir + "/particle.png", dir + "/fx/dot.png");
  // All three plists have to follow the move, since one still naming particle.png would be
  // reported for a missing texture.
  for (const char* plist : {"bg_particle.plist", "small_obj.plist", "hint_position.plist"}) {
    replaceIn(dir + "/" + plist, "<string>particle.png</string>", "<string>fx/dot.png</string>");
  }
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir + "/face.ttf");
  writeText(dir + "/fonts.txt", "Marker Felt = face.ttf\nSnowForSanta = face.ttf\n");
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  // Neither fx/dot.png nor face.ttf may be taken for a leftover: one is reached through the
  // plists, the other through fonts.txt, where two fonts share it.
  EXPECT_EQ(report.unused(), 0);
  const auto texture = std::find_if(report.rows.begin(), report.rows.end(),
                                    [](const Row& r) { return r.file == "fx/dot.png"; });
  ASSERT_NE(texture, report.rows.end());
  EXPECT_EQ(texture->status, Status::Ok);
}

#ifdef HO_LAME
TEST_F(PackCheckTest, RealMp3EffectsAreAcceptedByContent) {
  const std::string dir = copyOfPack();
  // The encoder writes to a second file because it is still reading the first. The move runs only
  // if encoding succeeded, and leaves no encoded.mp3 behind.
  const std::string command = std::string(HO_LAME) + " --quiet '" + dir + "/Button.mp3' '" + dir +
                              "/encoded.mp3' && mv '" + dir + "/encoded.mp3' '" + dir +
                              "/Button.mp3'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                [](const Row& r) { return r.file == "Button.mp3"; });
  ASSERT_NE(row, report.rows.end());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(row->detail.rfind("MP3 data, ", 0), 0u) << row->detail;
}
#endif

// The command itself: its exit status and the JSON for tools.
struct CommandRun {
  // Stays -1 if the command could not be started, and is set to -1 if a signal ended it, so it
  // never passes for an expected exit status of 0, 1 or 2.
  int status = -1;
  std::string out;
};

CommandRun runCommand(const std::string& args) {
  // The shell splits args, so callers put quotes around paths. Standard error is dropped to keep
  // the captured text parseable as JSON.
  const std::string command = std::string(HO_PROGRAM) + " check-pack " + args + " 2>/dev/null";
  CommandRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // The output is read to its end first, so the command cannot block on a full pipe while pclose
  // waits for it. The result is a wait status, not an exit code, and has to be unpacked.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST_F(PackCheckTest, CommandExitsZeroOnTheGeneratedPackAndOneOnADamagedCopy) {
  const CommandRun clean = runCommand(std::string("'") + HO_ASSET_DIR + "'");
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("the game can use this folder"), std::string::npos) << clean.out;

  const std::string dir = copyOfPack();
  removeFile(dir, "lock.png");
  const CommandRun damaged = runCommand("'" + dir + "' --json");
  EXPECT_EQ(damaged.status, 1);
  // With exceptions turned off, bad JSON comes back as a discarded value, which must be ruled out
  // before indexing.
  const nlohmann::json json = nlohmann::json::parse(damaged.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << damaged.out;
  EXPECT_EQ(json["usable"], false);
  EXPECT_EQ(json["problems"], 1);
  int missing = 0;
  for (const nlohmann::json& file : json["files"]) {
    if (file["status"] == "missing") {
      ++missing;
      EXPECT_EQ(file["file"], "lock.png");
      EXPECT_EQ(file["screen"], "level select");
    }
  }
  // The checks inside the loop run only for missing files, so the count proves that they ran, and
  // just once.
  EXPECT_EQ(missing, 1);
}

// A report that does not reach standard output (a full disk) is no pass, even for a clean pack.
TEST_F(PackCheckTest, CommandFailsWhenItsReportCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  const std::string err = dir_.file("stderr.txt");
  const std::string command =
      std::string(HO_PROGRAM) + " check-pack '" + HO_ASSET_DIR + "' > /dev/full 2> '" + err + "'";
  const int raw = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  std::ifstream in(err);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("check-pack: the report could not be written"), std::string::npos) << said;
}

TEST_F(PackCheckTest, CommandRefusesBadArgumentsAndAFolderThatIsNotThere) {
  // Status 2 stands for a refused command line: here no folder, then an unknown option, then a
  // second folder.
  EXPECT_EQ(runCommand("").status, 2);
  EXPECT_EQ(runCommand("--colour").status, 2);
  EXPECT_EQ(runCommand(std::string("'") + HO_ASSET_DIR + "' second").status, 2);
  // file() only builds the path and creates nothing. The arguments are well formed, so the status
  // is 1, as for a damaged pack.
  EXPECT_EQ(runCommand("'" + dir_.file("no-such-folder") + "'").status, 1);
}

}  // namespace
