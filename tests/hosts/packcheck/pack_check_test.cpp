// The pack checker: clean on the generated pack, and on damaged copies of it each planted fault
// is reported once, on the file that holds it; the command's exit status and JSON follow.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include "engine/engine.h"
#include "hosts/packcheck/pack_check.h"
#include "hosts/packcheck/pack_glance.h"
#include "screens/pack_manifest.h"
#include "tests/support/flac_file.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using packcheck::Report;
using packcheck::Row;
using packcheck::Status;
using testing_world::constantFlac;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::string& path, const std::string& text) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the caller goes on. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// Changes the first match only. The assertion makes sure the text was there: otherwise the damage
// would silently not happen, and the test would examine a sound pack.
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
  // The sample's header takes 44 bytes, and everything after it is dropped.
  const std::vector<std::uint8_t> header(wave.begin(), wave.begin() + 44);
  std::vector<std::uint8_t> empty = header;
  // Sizes are stored with the lowest byte first. The RIFF size leaves out its own 8 bytes, so a
  // bare header of 44 gives 36.
  empty[4] = 36, empty[5] = empty[6] = empty[7] = 0;  // RIFF size
  empty[40] = empty[41] = empty[42] = empty[43] = 0;  // data size
  return empty;
}

// Keeps the rows that are neither Ok nor Unused. A Skipped row is therefore listed as well,
// although such a report can still be usable. The pointers lead into the report, which must stay
// alive and unchanged while they are used.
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

// Adds to the engine fixture a temporary folder and a way to check a pack in it. Tests copy the
// generated pack, change the copy and look at the report, so the generated pack itself stays as it
// is.
class PackCheckTest : public sdl_tests::LoggedEngineTest {
 protected:
  // A copy of the generated pack to damage.
  std::string copyOfPack() {
    // Without an overwrite option fs::copy throws on a file that already exists, so a test may
    // call this once.
    fs::copy(HO_ASSET_DIR, dir_.path(), fs::copy_options::recursive);
    return dir_.path();
  }
  Report check(const std::string& folder, packcheck::Target target = packcheck::Target::All) {
    // The decoders must stay open for the whole check. They are local to this call and close after
    // the report has been made.
    packcheck::Decoders decoders;
    EXPECT_TRUE(decoders.soundReady());
    return packcheck::checkPack(folder, target);
  }

  sdl_tests::TempDir dir_;
};

TEST_F(PackCheckTest, TheGeneratedPackIsUsableAndEveryNamedFileIsChecked) {
  const Report report = check(HO_ASSET_DIR);
  EXPECT_TRUE(report.usable()) << describe(report);
  EXPECT_EQ(report.unused(), 0);
  // One row per file the game names, with what was found in it.
  for (const screens::PackFile& file : screens::packManifest().files) {
    const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                  [&](const Row& r) { return r.file == file.name; });
    ASSERT_NE(row, report.rows.end()) << file.name;
    EXPECT_EQ(row->status, Status::Ok) << file.name << ": " << row->detail;
    EXPECT_FALSE(row->detail.empty()) << file.name;
  }
  // A font row carries the name the game asks for, not the name of a file in the folder.
  for (const std::string& font : screens::packManifest().fonts) {
    const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                  [&](const Row& r) { return r.file == font; });
    ASSERT_NE(row, report.rows.end()) << font;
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
    // Sixteen characters hold the 15 that the format below allows and the terminating zero.
    char format[16] = {};
    // Two conversions mean both the format and the length were read, as in "FLAC data, 1.11 s".
    ASSERT_EQ(std::sscanf(row.detail.c_str(), "%15s data, %lf s", format, &seconds), 2)
        << row.file << ": " << row.detail;
    EXPECT_GT(seconds, 0) << row.file;
  }
  // Guards the loop above, which would pass without checking anything if no row had one of the two
  // kinds.
  EXPECT_EQ(sounds, 8);  // seven effects and the music
}

// A damage to a copy of the pack and the one row that must report it.
struct PlantedFault {
  // Also becomes the test's name, with punctuation and spaces replaced, so two entries must differ
  // in their letters or digits.
  const char* what;
  std::function<void(const std::string& dir)> damage;
  // Not necessarily the file that was damaged: a wrong texture name is reported on the texture,
  // and a bad font map on the font's name.
  const char* file;  // the row that reports it
  Status status;
  const char* detail_part;  // a part of the row's detail
  // Whether the player's look at start-up sees it too: it decodes nothing, and the desktop
  // build plays FLAC.
  bool at_start = true;
};

void removeFile(const std::string& dir, const char* name) {
  fs::remove(dir + "/" + name);
}

void truncateFile(const std::string& dir, const char* name) {
  const std::string path = dir + "/" + name;
  // Half the length leaves the start of the file intact, so it is still recognised for what it is
  // and fails later.
  fs::resize_file(path, fs::file_size(path) / 2);
}

void writePng(const std::string& dir, const char* name, int w, int h) {
  const std::vector<std::uint8_t> png = sdl_tests::solidPng(w, h, 200, 40, 40);
  writeText(dir + "/" + name, std::string(png.begin(), png.end()));
}

// A transparent w × h canvas with an opaque `inner` × `inner` square in its middle, as an art
// tool exports one layer of a full-size document.
void writeCanvasPng(const std::string& dir, const char* name, int w, int h, int inner) {
  const std::vector<std::uint8_t> png = sdl_tests::patternPng(w, h, [&](int x, int y) {
    // Doubling the coordinates keeps the test in whole numbers. With an inner size of 0 no pixel
    // passes, because an absolute value is not below 0, and the whole canvas is transparent. One
    // of the faults below uses that.
    const bool inside = std::abs(2 * x - w) < inner && std::abs(2 * y - h) < inner;
    return inside ? SDL_Color{220, 180, 40, 255} : SDL_Color{0, 0, 0, 0};
  });
  writeText(dir + "/" + name, std::string(png.begin(), png.end()));
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  writeText(path, std::string(bytes.begin(), bytes.end()));
}

// A valid sound header followed by a hole: a file of `bytes` bytes that costs no disk.
void sparseWave(const std::string& path, std::uintmax_t bytes) {
  writeBytes(path, sdl_tests::tinyWave());
  // Growing a file this way fills it with zeros that take no blocks on file systems with sparse
  // files. The header still declares its small size, so what grows is the size of the file.
  fs::resize_file(path, bytes);
}

// Each entry must cause exactly one problem, so the damage leaves everything else usable. An entry
// ends in false when the fault shows only on decoding or concerns only the browser build. The look
// at start-up must then stay silent about it.
const PlantedFault kFaults[] = {
    {"a picture is missing", [](const std::string& d) { removeFile(d, "BG3.png"); }, "BG3.png",
     Status::Missing, "not in the folder"},
    {"a truncated image", [](const std::string& d) { truncateFile(d, "hint_btn.png"); },
     "hint_btn.png", Status::Unreadable, "is cut short: its PNG data stops before its end"},
    {"a picture saved as JPEG beside the name the game asks for",
     [](const std::string& d) { fs::rename(d + "/BG3.png", d + "/BG3.jpg"); }, "BG3.png",
     Status::Missing, "the folder has 'BG3.jpg': rename it to 'BG3.png'"},
    {"a name a letter away from the one the game asks for",
     [](const std::string& d) { fs::rename(d + "/lock.png", d + "/lok.png"); }, "lock.png",
     Status::Missing, "the folder has 'lok.png', which the game does not use"},
    {"a hidden object exported on the full canvas",
     [](const std::string& d) { writeCanvasPng(d, "level_2_big_obj_4.png", 1024, 768, 50); },
     "level_2_big_obj_4.png", Status::WrongSize, "expected at most 170x128"},
    {"a hidden object too large for the level",
     [](const std::string& d) { writePng(d, "level_4_big_obj_7.png", 200, 200); },
     "level_4_big_obj_7.png", Status::WrongSize, "expected at most 170x128"},
    {"a bar icon mostly transparent",
     [](const std::string& d) { writeCanvasPng(d, "level_6_small_obj_2.png", 96, 96, 30); },
     "level_6_small_obj_2.png", Status::WrongSize, "mostly transparent", false},
    {"a hidden object with nothing on it",
     [](const std::string& d) { writeCanvasPng(d, "level_9_big_obj_1.png", 60, 60, 0); },
     "level_9_big_obj_1.png", Status::WrongSize, "every pixel is transparent", false},
    {"a music file larger than the game plays",
     [](const std::string& d) { sparseWave(d + "/bg.wav", 100u << 20); }, "bg.wav",
     Status::Unreadable, "is 100 MB; the game plays sound files up to 64 MB"},
    {"an effect declaring 2 GB",
     [](const std::string& d) { sparseWave(d + "/Hint.mp3", 2ull << 30); }, "Hint.mp3",
     Status::Unreadable, "up to 64 MB and this one stays silent"},
    {"an empty effect", [](const std::string& d) { writeText(d + "/Button.mp3", ""); },
     "Button.mp3", Status::Unreadable, "is empty (0 bytes): export the sound again"},
    {"FLAC music, which the browser build does not play",
     [](const std::string& d) { writeBytes(d + "/bg.wav", constantFlac(12)); }, "bg.wav",
     Status::Unreadable, "FLAC data, which the browser build does not play", false},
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
       // The texture itself still exists in the pack. The plist is at fault for naming a path that
       // leaves the folder, so the row is on the plist.
       replaceIn(d + "/hint_position.plist", "<string>particle.png</string>",
                 "<string>../particle.png</string>");
     },
     "hint_position.plist", Status::Unreadable, "not a name inside the folder"},
    {"a particle texture that is not there",
     [](const std::string& d) {
       // Here the plist reads well and the name is allowed, so the row goes to the absent texture
       // and its detail says which plist wants it.
       replaceIn(d + "/bg_particle.plist", "<string>particle.png</string>",
                 "<string>spark.png</string>");
     },
     "spark.png", Status::Missing, "texture of bg_particle.plist"},
    {"a particle value that cannot be used",
     [](const std::string& d) {
       // The search text includes the line break and the indentation, which ties the number to
       // this key. It depends on how the generated plist is laid out.
       replaceIn(d + "/small_obj.plist", "<key>blendFuncSource</key>\n    <integer>770",
                 "<key>blendFuncSource</key>\n    <integer>12345");
     },
     "small_obj.plist", Status::Unreadable, "blendFuncSource"},
    {"an effect that is not sound",
     [](const std::string& d) { writeText(d + "/Hint.mp3", std::string(3000, 'x')); }, "Hint.mp3",
     Status::Unreadable, "is not a sound the game plays: save it as WAV, Ogg Vorbis or MP3"},
    {"an effect without samples",
     [](const std::string& d) {
       // The header is sound, so only decoding finds that nothing follows it. That is why this
       // entry ends in false.
       const std::vector<std::uint8_t> wave = silentWave();
       writeText(d + "/Tap_correct.mp3", std::string(wave.begin(), wave.end()));
     },
     "Tap_correct.mp3", Status::Unreadable, "holds no sound", false},
    {"the music is missing", [](const std::string& d) { removeFile(d, "bg.wav"); }, "bg.wav",
     Status::Missing, "not in the folder"},
    {"a name in the wrong case",
     [](const std::string& d) { fs::rename(d + "/Scroll.mp3", d + "/scroll.mp3"); }, "Scroll.mp3",
     Status::Missing, "the folder has 'scroll.mp3'"},
    {"the font map is missing", [](const std::string& d) { removeFile(d, "fonts.txt"); },
     "fonts.txt", Status::Missing, "not in the folder"},
    {"a font mapped to a file that is not there",
     [](const std::string& d) {
       // The second font keeps a working file, so a single row reports a problem. This needs the
       // DejaVu font installed at that path.
       writeText(d + "/fonts.txt",
                 "Marker Felt = missing-face.ttf\n"
                 "SnowForSanta = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n");
     },
     "Marker Felt", Status::Unreadable, "missing-face.ttf is missing"},
    {"a font mapped to a file that is no font",
     [](const std::string& d) {
       // The file exists this time, so the fault lies in its content and not in the map.
       writeText(d + "/broken.ttf", "not a font");
       writeText(d + "/fonts.txt",
                 "Marker Felt = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                 "SnowForSanta = broken.ttf\n");
     },
     "SnowForSanta", Status::Unreadable, "broken.ttf does not open as a font"},
    {"a font the map does not name",
     [](const std::string& d) {
       // One font keeps its line. The other has none at all, which counts as Missing rather than
       // Unreadable.
       writeText(d + "/fonts.txt",
                 "Marker Felt = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n");
     },
     "SnowForSanta", Status::Missing, "lists no file for it"},
    {"the settings lack their key",
     [](const std::string& d) { writeText(d + "/settings.txt", "# nothing here\nother=1\n"); },
     "settings.txt", Status::Unreadable, "no value for ad_unit_id"},
};

struct CommandRun {
  // Stays -1 when the command could not be started or was ended by a signal, so it cannot be taken
  // for an exit status.
  int status = -1;
  std::string out;
};

// Runs the command through the shell and collects its standard output. Standard error is not
// collected unless the command redirects it.
CommandRun runShell(const std::string& command) {
  CommandRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the command and returns a wait status, which has to be unpacked to get the
  // exit status. The output is read to its end first, because a command still writing could
  // otherwise fail on a closed pipe.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// What the desktop player says on stderr as it starts with `assets`, on a machine without a
// display: its look at the pack comes first, then it stops for want of a window.
CommandRun startPlayer(const std::string& assets) {
  // The order of the redirections matters: standard error is first pointed at the pipe, and then
  // standard output is thrown away, so only the messages come back. The folder stands in single
  // quotes, so its path must not contain one.
  return runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                  std::string(HO_PROGRAM) + " play --assets '" + assets + "' 2>&1 >/dev/null");
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search moves on by one character, so overlapping matches count too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Joins the pack fixture with a table entry, so every fault runs as a test of its own on a fresh
// copy.
class PlantedFaultTest : public PackCheckTest,
                         public ::testing::WithParamInterface<PlantedFault> {};

TEST_P(PlantedFaultTest, IsReportedOnceOnItsFile) {
  const PlantedFault& fault = GetParam();
  const std::string dir = copyOfPack();
  fault.damage(dir);
  const Report report = check(dir);
  const std::vector<const Row*> found = problems(report);
  // Exactly one row is required: a second would mean that one fault is reported twice or upsets
  // the verdict on another file. The check must be fatal because the row is used next.
  ASSERT_EQ(found.size(), 1u) << fault.what << ":\n" << describe(report);
  EXPECT_EQ(found[0]->file, fault.file) << fault.what;
  EXPECT_EQ(found[0]->status, fault.status) << fault.what << ": " << found[0]->detail;
  EXPECT_NE(found[0]->detail.find(fault.detail_part), std::string::npos)
      << fault.what << ": " << found[0]->detail;
  EXPECT_FALSE(report.usable());

  // The player's look at start-up names the same file with the same words, in one line, or
  // says nothing when only decoding (or the browser build) finds the fault.
  const Report glance = packcheck::glancePack(dir);
  const CommandRun player = startPlayer(dir);
  // For these faults silence is the right answer, both from the look itself and from the running
  // player. The phrase searched for is part of the line the player prints when it has a problem to
  // tell.
  if (!fault.at_start) {
    EXPECT_TRUE(glance.rows.empty()) << fault.what << ":\n" << describe(glance);
    EXPECT_EQ(player.out.find("in the asset folder"), std::string::npos) << player.out;
    return;
  }
  ASSERT_EQ(glance.problems(), 1) << fault.what << ":\n" << describe(glance);
  // Files in order get no row in this look, as a good pack gives an empty list, so the first row
  // is the problem itself.
  EXPECT_EQ(glance.rows[0].file, fault.file) << fault.what;
  EXPECT_EQ(glance.rows[0].status, fault.status) << fault.what << ": " << glance.rows[0].detail;
  EXPECT_EQ(occurrences(player.out, "1 problem in the asset folder '" + dir + "': "), 1u)
      << player.out;
  // Once and no more: the start-up line must not repeat the detail, nor may another message carry
  // the same words.
  EXPECT_EQ(occurrences(player.out, fault.detail_part), 1u) << player.out;
  EXPECT_NE(
      player.out.find(std::string(fault.file) + " (" + packcheck::statusName(fault.status) + ") "),
      std::string::npos)
      << player.out;
  EXPECT_NE(player.out.find("check-pack " + dir + "' for the details"), std::string::npos)
      << player.out;
}

INSTANTIATE_TEST_SUITE_P(DamagedPacks, PlantedFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& param) {
                           // gtest allows letters, digits and underscores in a name, so other
                           // characters become underscores: "a truncated image" turns into
                           // "a_truncated_image". The cast matters because isalnum is undefined
                           // for negative values.
                           std::string name = param.param.what;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The format is told from the content, as the player tells it: FLAC data named bg.wav plays on
// the desktop, and only the browser build, whose decoder lacks FLAC, is kept from it.
TEST_F(PackCheckTest, MusicIsJudgedByItsContentForEachBuild) {
  const std::string dir = copyOfPack();
  writeBytes(dir + "/bg.wav", constantFlac(12));
  const Report desktop = check(dir, packcheck::Target::Desktop);
  // The same folder is usable for the desktop and, further down, not for the web, so the target
  // alone changes the verdict.
  EXPECT_TRUE(desktop.usable()) << describe(desktop);
  const auto row = std::find_if(desktop.rows.begin(), desktop.rows.end(),
                                [](const Row& r) { return r.file == "bg.wav"; });
  ASSERT_NE(row, desktop.rows.end());
  EXPECT_EQ(row->detail, "FLAC data, 1.11 s");

  // Checking all builds must find the fault as well, since a pack for both has to satisfy the
  // stricter one.
  for (const packcheck::Target target : {packcheck::Target::Web, packcheck::Target::All}) {
    const Report report = check(dir, target);
    const std::vector<const Row*> found = problems(report);
    ASSERT_EQ(found.size(), 1u) << describe(report);
    EXPECT_EQ(found[0]->file, "bg.wav");
    // Checked for both builds, the row says which one it breaks.
    EXPECT_EQ(found[0]->target, target == packcheck::Target::All ? "web" : "");
  }
}

// A PNG that stops right after its pixels decodes here, but not in the browser's decoder.
TEST_F(PackCheckTest, APngWithoutItsEndMarkerIsAProblemForTheBrowserBuild) {
  const std::string dir = copyOfPack();
  const std::string png = dir + "/pause_btn.png";
  // The last chunk is 12 bytes long: 4 for its length, 4 for its type, no data, and 4 for its
  // checksum. Cutting exactly that leaves the pixel data whole.
  fs::resize_file(png, fs::file_size(png) - 12);  // the IEND chunk
  const Report report = check(dir);
  const std::vector<const Row*> found = problems(report);
  ASSERT_EQ(found.size(), 1u) << describe(report);
  EXPECT_EQ(found[0]->file, "pause_btn.png");
  EXPECT_NE(found[0]->detail.find("is cut short"), std::string::npos) << found[0]->detail;
  EXPECT_TRUE(check(dir, packcheck::Target::Desktop).usable());
  // The player, which decodes it, says nothing about it as it starts.
  EXPECT_TRUE(packcheck::glancePack(dir).rows.empty()) << describe(packcheck::glancePack(dir));
}

// A tree far deeper than art is kept in: one row says where the walk stopped, and the files
// the game uses are judged as they are.
TEST_F(PackCheckTest, AFolderTreeTooDeepToWalkIsOneRowAndNoFalseVerdict) {
  const std::string dir = copyOfPack();
  fs::path deep = dir;
  // 200 levels lie far beyond the 16 that the checker goes down, and still form a path the system
  // accepts.
  for (int level = 0; level < 200; ++level) deep /= "d";
  fs::create_directories(deep);
  writeText((deep / "art.png").string(), "deep");
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  // Fatal, because the search below is used without checking that it found a row.
  ASSERT_EQ(report.skipped(), 1);
  const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                [](const Row& r) { return r.status == Status::Skipped; });
  EXPECT_EQ(row->kind, "folder");
  EXPECT_NE(row->detail.find("more than 16 folders deep"), std::string::npos) << row->detail;

  // The walk keeps one folder open at a time: few open files allowed changes no verdict.
  const CommandRun limited =
      runShell("ulimit -n 40 && " + std::string(HO_PROGRAM) + " check-pack '" + dir + "' --json");
  // A skipped folder is mentioned but does not fail the command.
  EXPECT_EQ(limited.status, 0) << limited.out;
  // With these arguments bad input gives a discarded value instead of an exception, so the test
  // can print what the command wrote.
  const nlohmann::json json = nlohmann::json::parse(limited.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << limited.out;
  EXPECT_EQ(json["problems"], 0);
  EXPECT_EQ(json["skipped"], 1);
}

// The player says nothing about a good pack, counts the problems of a bad one in one line
// (as many as check-pack finds, when decoding finds none of its own), and refuses --assets
// naming no folder.
TEST_F(PackCheckTest, ThePlayerSpeaksUpAboutItsPackAsItStarts) {
  EXPECT_TRUE(packcheck::glancePack(HO_ASSET_DIR).rows.empty());
  const CommandRun clean = startPlayer(HO_ASSET_DIR);
  EXPECT_EQ(clean.out.find("asset folder"), std::string::npos) << clean.out;

  // The three faults can all be seen without decoding: a file that is gone, one that is empty and
  // one whose picture is too large. That is why the full check further down must arrive at the
  // same count of 3.
  const std::string dir = copyOfPack();
  removeFile(dir, "BG3.png");
  writeText(dir + "/Scroll.mp3", "");
  writePng(dir, "level_7_big_obj_2.png", 200, 200);
  const CommandRun damaged = startPlayer(dir);
  // However many problems there are, they share one line, so the output has two line ends in
  // total.
  EXPECT_EQ(occurrences(damaged.out, "\n"), 2u) << damaged.out;  // this line and "no display"
  EXPECT_NE(damaged.out.find("3 problems in the asset folder '" + dir + "', the first: "),
            std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("check-pack " + dir + "' to see them all"), std::string::npos);
  EXPECT_EQ(check(dir).problems(), 3);

  const CommandRun nowhere = startPlayer(dir_.file("no-such-folder"));
  // Status 2 is the one for bad arguments: a folder that does not exist is refused as such, not
  // reported as a damaged pack.
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.out.find("--assets '" + dir_.file("no-such-folder") + "' is not there"),
            std::string::npos)
      << nowhere.out;
  // The path exists but is a file, and that is refused in the same way.
  EXPECT_EQ(startPlayer(dir + "/BG1.png").status, 2);
}

TEST_F(PackCheckTest, FilesTheGameNeverUsesAreListedWithoutFailingTheFolder) {
  const std::string dir = copyOfPack();
  writeText(dir + "/notes.txt", "art credits");
  fs::create_directories(dir + "/old");
  // A picture in a subfolder is not the one the game asks for, even under the same name. It is
  // listed as unused, and the BG1.png in the pack itself still counts.
  writePng(dir, "old/BG1.png", 1024, 768);
  // The name starts with a dot, and the list expected below does not contain it.
  writeText(dir + "/.hidden", "editor state");
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  std::vector<std::string> unused;
  for (const Row& row : report.rows) {
    if (row.status == Status::Unused) unused.push_back(row.file);
  }
  EXPECT_EQ(unused, (std::vector<std::string>{"notes.txt", "old/BG1.png"}));
}

TEST_F(PackCheckTest, ATextureInASubfolderAndAFontInTheFolderCountAsUsed) {
  const std::string dir = copyOfPack();
  fs::create_directories(dir + "/fx");
  // The old name disappears, so each of the plists that use the texture has to be changed, or its
  // texture would be reported as missing.
  fs::rename(dir + "/particle.png", dir + "/fx/dot.png");
  for (const char* plist : {"bg_particle.plist", "small_obj.plist", "hint_position.plist"}) {
    replaceIn(dir + "/" + plist, "<string>particle.png</string>", "<string>fx/dot.png</string>");
  }
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir + "/face.ttf");
  // Both fonts share one file, which is allowed.
  writeText(dir + "/fonts.txt", "Marker Felt = face.ttf\nSnowForSanta = face.ttf\n");
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  // Neither new file has a name the game itself knows. They count as used because the plists and
  // the font map lead to them.
  EXPECT_EQ(report.unused(), 0);
  const auto texture = std::find_if(report.rows.begin(), report.rows.end(),
                                    [](const Row& r) { return r.file == "fx/dot.png"; });
  ASSERT_NE(texture, report.rows.end());
  EXPECT_EQ(texture->status, Status::Ok);
}

#ifdef HO_LAME
TEST_F(PackCheckTest, RealMp3EffectsAreAcceptedByContent) {
  const std::string dir = copyOfPack();
  // Encodes to a second file, because the input is still being read, and replaces the original
  // only if the encoder succeeded.
  const std::string command = std::string(HO_LAME) + " --quiet '" + dir + "/Button.mp3' '" + dir +
                              "/encoded.mp3' && mv '" + dir + "/encoded.mp3' '" + dir +
                              "/Button.mp3'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Report report = check(dir);
  EXPECT_TRUE(report.usable()) << describe(report);
  const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                [](const Row& r) { return r.file == "Button.mp3"; });
  ASSERT_NE(row, report.rows.end());
  // Searching backwards from position 0 can match at the start only, so this tests for a prefix.
  // The file name says nothing here: the words come from what is inside.
  EXPECT_EQ(row->detail.rfind("MP3 data, ", 0), 0u) << row->detail;
}
#endif

// The command itself: its exit status and the JSON for tools.
CommandRun runCommand(const std::string& args, const std::string& err = "/dev/null") {
  return runShell(std::string(HO_PROGRAM) + " check-pack " + args + " 2>'" + err + "'");
}

TEST_F(PackCheckTest, CommandExitsZeroOnTheGeneratedPackAndOneOnADamagedCopy) {
  const CommandRun clean = runCommand(std::string("'") + HO_ASSET_DIR + "'");
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("the game can use this folder"), std::string::npos) << clean.out;

  const std::string dir = copyOfPack();
  removeFile(dir, "lock.png");
  // Status 1 means that the command ran and the folder has a problem. Status 2 is kept for bad
  // arguments.
  const CommandRun damaged = runCommand("'" + dir + "' --json");
  EXPECT_EQ(damaged.status, 1);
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
  // Without this count the loop would pass even if no file were reported as missing.
  EXPECT_EQ(missing, 1);
}

// A report that does not reach standard output (a full disk) is no pass, even for a clean pack.
TEST_F(PackCheckTest, CommandFailsWhenItsReportCannotBeWritten) {
  // On Linux every write to this device fails as if the disk were full. Other systems may not have
  // it, so the test is skipped there.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  const std::string err = dir_.file("stderr.txt");
  const std::string command =
      std::string(HO_PROGRAM) + " check-pack '" + HO_ASSET_DIR + "' > /dev/full 2> '" + err + "'";
  // Uses system and not the helper, because standard output has to go to the device and not to a
  // pipe. The result is a wait status that must be unpacked as well.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  std::ifstream in(err);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("check-pack: the report could not be written"), std::string::npos) << said;
}

TEST_F(PackCheckTest, CommandRefusesBadArgumentsAndAFolderThatIsNotThere) {
  EXPECT_EQ(runCommand("").status, 2);
  EXPECT_EQ(runCommand("--colour").status, 2);
  EXPECT_EQ(runCommand(std::string("'") + HO_ASSET_DIR + "' second").status, 2);
  EXPECT_EQ(runCommand(std::string("'") + HO_ASSET_DIR + "' --target phone").status, 2);
  // The arguments are well formed here and the folder is what fails, so the status is 1 and not 2.
  EXPECT_EQ(runCommand("'" + dir_.file("no-such-folder") + "'").status, 1);
  // Odd bytes in what the command echoes back reach the terminal escaped, as in the table.
  const std::string err = dir_.file("stderr.txt");
  // The three entries send the escape character through three messages: about the folder, a second
  // folder, and the target. Printed raw, this sequence would clear a terminal, so it must appear
  // as the visible characters \x1B.
  for (const std::string& args : {"'" + dir_.file("no\x1b[2Jsuch") + "'",
                                  std::string("'") + HO_ASSET_DIR + "' 'no\x1b[2Jsuch'",
                                  std::string("'") + HO_ASSET_DIR + "' --target 'no\x1b[2Jsuch'"}) {
    // Each run replaces the error file, so what is read next belongs to this entry.
    runCommand(args, err);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << args;
    EXPECT_NE(said.find("no\\x1B[2Jsuch"), std::string::npos) << said;
  }
}

// A tool reading --json gets JSON whatever happened: a folder that is not there, bad arguments.
TEST_F(PackCheckTest, CommandAnswersInJsonForEveryOutcome) {
  const CommandRun missing = runCommand("'" + dir_.file("no-such-folder") + "' --json");
  EXPECT_EQ(missing.status, 1);
  const nlohmann::json report = nlohmann::json::parse(missing.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << missing.out;
  EXPECT_EQ(report["usable"], false);
  EXPECT_EQ(report["problems"], 1);
  // The absent folder is itself the one row, so a tool finds the cause in the same list as any
  // other problem.
  ASSERT_EQ(report["files"].size(), 1u);
  EXPECT_EQ(report["files"][0]["kind"], "folder");
  EXPECT_EQ(report["files"][0]["status"], "missing");

  // The refusal goes to standard output as an object with an error text, and the exit status is
  // still 2.
  const CommandRun bad = runCommand("--json --target phone");
  EXPECT_EQ(bad.status, 2);
  const nlohmann::json refusal = nlohmann::json::parse(bad.out, nullptr, false);
  ASSERT_FALSE(refusal.is_discarded()) << bad.out;
  EXPECT_NE(refusal["error"].get<std::string>().find("--target"), std::string::npos);
}

// The table shows odd bytes of a file name escaped, and a damaged file is described in the
// report's words alone: nothing from a decoding library reaches the terminal.
TEST_F(PackCheckTest, CommandTableEscapesNamesAndKeepsDecoderWordsOffTheTerminal) {
  const std::string dir = copyOfPack();
  writeText(dir + "/odd\x1b[2Jname.png", "x");
  // This is what makes the status 1. The oddly named file is merely unused and would not fail the
  // folder.
  truncateFile(dir, "hint_btn.png");
  const std::string err = dir_.file("stderr.txt");
  const CommandRun run = runCommand("'" + dir + "'", err);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_NE(run.out.find("odd\\x1B[2Jname.png"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("hint_btn.png"), std::string::npos);
  // Messages that a decoder prints by itself would land on standard error, so it has to be
  // completely empty.
  EXPECT_EQ(readText(err), "");
}

}  // namespace
