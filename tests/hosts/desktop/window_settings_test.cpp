// The desktop player's window file: what it writes reads back, anything else is refused with
// a reason, and what of a saved window still fits the screens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hosts/desktop/window_settings.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

using desktop::WindowSettings;

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, not an
// error.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowSettings, WhatIsWrittenReadsBack) {
  // The fields are width, height, whether a position is known, x, y, maximised and full screen.
  // The negative x stands for a window partly left of the main screen. In the second value the
  // position is unknown and x and y are 0, so a read that finds no position line can still compare
  // equal.
  WindowSettings placed{900, 600, true, -20, 40, true, false};
  WindowSettings unplaced{1024, 768, false, 0, 0, false, true};
  for (const WindowSettings& s : {placed, unplaced}) {
    WindowSettings read;
    std::string reason;
    ASSERT_TRUE(desktop::parseWindowSettings(desktop::formatWindowSettings(s), read, reason))
        << reason;
    EXPECT_EQ(read, s);
  }
  // Pins the exact text, since a round trip alone would also pass if the writer and the reader
  // changed together.
  EXPECT_EQ(desktop::formatWindowSettings(placed),
            "hidden-objects window 1\nsize 900 600\nposition -20 40\nmaximized 1\nfullscreen 0\n");
}

TEST(WindowSettings, RefusesWhatItCouldNotHaveWritten) {
  const std::string head = "hidden-objects window 1\n";
  const std::string tail = "maximized 0\nfullscreen 0\n";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "it is cut short"},
      {"key=value\n", "it is not a window file"},
      {"hidden-objects window 2\nsize 900 600\n" + tail, "it is not a window file"},
      {head + "size 900 600\nmaximized 0\nfullscreen 0", "it is cut short"},
      {head + "size 900 600\nmaximized 0\n", "it is cut short"},
      {head, "it is cut short"},
      {head + "size 900\n" + tail, "line 2 is damaged"},
      {head + "size 900 6x0\n" + tail, "line 2 is damaged"},
      {head + "size 63 600\n" + tail, "line 2 is damaged"},
      {head + "size 900 16385\n" + tail, "line 2 is damaged"},
      {head + "size -900 600\n" + tail, "line 2 is damaged"},
      {head + "size  900 600\n" + tail, "line 2 is damaged"},
      {head + "size 0900 600\n" + tail, "line 2 is damaged"},
      {head + "size 900 600\nposition -0 5\n" + tail, "line 3 is damaged"},
      {head + "size 900 600\nposition 10\n" + tail, "line 3 is damaged"},
      {head + "size 900 600\nposition 10 99999999\n" + tail, "line 3 is damaged"},
      {head + "size 900 600\nmaximized 2\nfullscreen 0\n", "line 3 is damaged"},
      {head + "size 900 600\nfullscreen 0\nmaximized 0\n", "line 3 is damaged"},
      {head + "size 900 600\n" + tail + "extra 1\n", "line 5 is damaged"},
      {head + "size 900 600\n" + tail + std::string(600, '#') + "\n",
       "it is too long to be a window file"},
  };
  for (const auto& c : cases) {
    // Starts from values that no case contains, so a parser that stored some fields before finding
    // the damage would be caught.
    WindowSettings out{1, 2, true, 3, 4, true, true};
    const WindowSettings untouched = out;
    std::string reason;
    EXPECT_FALSE(desktop::parseWindowSettings(c.text, out, reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
    EXPECT_EQ(out, untouched) << c.text;
  }
}

TEST(WindowSettings, TheFileBesideTheProgressIsReadAndWrittenWhole) {
  sdl_tests::TempDir dir;
  // The window file takes the place of the last part of the progress path, so both sit in one
  // folder.
  EXPECT_EQ(desktop::windowSettingsPath(dir.file("progress")), dir.file("window"));
  const std::string path = dir.file("window");
  WindowSettings read;
  std::string reason;
  // A missing file has its own result, apart from Ignored, so a first start can be told from a
  // damaged file.
  EXPECT_EQ(desktop::readWindowSettings(path, read, reason), desktop::WindowFileRead::Missing);

  const WindowSettings saved{1200, 450, true, 83, 40, false, true};
  ASSERT_TRUE(desktop::writeWindowSettings(path, saved, reason)) << reason;
  // No temporary file may stay behind after a successful save.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_EQ(desktop::readWindowSettings(path, read, reason), desktop::WindowFileRead::Read);
  EXPECT_EQ(read, saved);

  // A file far longer than any window file is refused after its first bytes.
  dir.write("window", std::string(1 << 20, 'x'));
  EXPECT_EQ(desktop::readWindowSettings(path, read, reason), desktop::WindowFileRead::Ignored);
  EXPECT_EQ(reason, "it is too long to be a window file");
  // The file must go first, because a folder cannot be created under a name already in use.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(desktop::readWindowSettings(path, read, reason), desktop::WindowFileRead::Ignored);
  EXPECT_EQ(reason, "it is not a file");
  // A folder that is not there cannot take the file: a failure, with nothing left behind.
  EXPECT_FALSE(desktop::writeWindowSettings(dir.file("missing/window"), saved, reason));
  EXPECT_FALSE(reason.empty());
  // Still the value from the one successful read: the two ignored reads in between must leave it
  // alone.
  EXPECT_EQ(read, saved);
}

// Saving never writes through a link or into a pipe, beside the file or at it: a link or a
// pipe at the file is refused, and one at a temporary name beside it is left alone.
TEST(WindowSettings, SavingNeverWritesThroughALinkOrIntoAPipe) {
  sdl_tests::TempDir dir;
  const WindowSettings saved{1200, 450, true, 83, 40, false, true};
  // Every link in the cases points at this file, so a save that followed one would change its
  // text.
  dir.write("victim", "keep me");
  const std::string victim = dir.file("victim");
  const struct {
    const char* name;
    const char* at;  // where the link or pipe stands
    bool pipe;
    bool saves;  // whether the window file is still written
  } cases[] = {
      {"a link at the file", "window", false, false},
      {"a pipe at the file", "window", true, false},
      {"a link at the old temporary name", "window.new", false, true},
      {"a pipe at the old temporary name", "window.new", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("window");
    // Clears what the case before left. Removing a link deletes the link and not its target, and
    // removing a name that does not exist is no error.
    std::filesystem::remove(path);
    const std::string planted = dir.file(c.at);
    std::filesystem::remove(planted);
    if (c.pipe) {
      // Opening a pipe for writing normally waits for a reader, and there is none here, so a save
      // that opened it could hang the test.
      ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(victim, planted);
    }
    std::string reason;
    EXPECT_EQ(desktop::writeWindowSettings(path, saved, reason), c.saves) << reason;
    EXPECT_EQ(contents(victim), "keep me");
    WindowSettings read;
    if (!c.saves) {
      // The reason must speak of the kind of file, so that a refusal for some other cause does not
      // pass.
      EXPECT_NE(reason.find("is not a regular file"), std::string::npos) << reason;
    } else {
      EXPECT_EQ(desktop::readWindowSettings(path, read, reason), desktop::WindowFileRead::Read);
      EXPECT_EQ(read, saved);
    }
    // A pipe or link left beside the file would still be there for the next case.
    std::filesystem::remove(planted);
  }
}

TEST(WindowSettings, ASavedWindowComesBackAsFarAsItFitsTheScreensNow) {
  const desktop::ScreenArea laptop{0, 0, 1366, 740};
  // Begins at x 1366, exactly where the first screen ends.
  const desktop::ScreenArea beside{1366, 0, 1920, 1050};
  // The first number is the height above the window's content, the others are 1 pixel each. At
  // 101, 70 a 900x600 window therefore covers x 100 to 1002 and y 50 to 671, inside 1366x740. At y
  // 10 its top would be at -10, so the position is refused.
  const desktop::Decorations frame{20, 1, 1, 1};
  const struct {
    const char* what;
    WindowSettings saved;
    std::vector<desktop::ScreenArea> areas;
    // Size and position are judged apart: a size may be kept while its position is dropped. No
    // case keeps a position without its size. A height of 740 fails on the 740-high screen because
    // the decorations add 21.
    bool size, position;
  } cases[] = {
      {"fits where it was", {900, 600, true, 101, 70, false, false}, {laptop}, true, true},
      {"on the second screen",
       {1600, 900, true, 1500, 100, false, false},
       {laptop, beside},
       true,
       true},
      {"second screen gone", {1600, 900, true, 1500, 100, false, false}, {laptop}, false, false},
      {"smaller screen: the place is off it",
       {900, 600, true, 1500, 100, false, false},
       {laptop},
       true,
       false},
      {"no place saved", {900, 600, false, 0, 0, false, false}, {laptop}, true, false},
      {"decorations off the top", {900, 600, true, 101, 10, false, false}, {laptop}, true, false},
      {"as tall as the screen without decorations",
       {900, 740, true, 1, 20, false, false},
       {laptop},
       false,
       false},
      {"no screen known", {900, 600, true, 101, 70, false, false}, {}, false, false},
  };
  for (const auto& c : cases) {
    const desktop::SavedFit fit = desktop::fitOnScreens(c.saved, c.areas, frame);
    EXPECT_EQ(fit.size, c.size) << c.what;
    EXPECT_EQ(fit.position, c.position) << c.what;
  }
}

}  // namespace
