// The pack writer: a file counts as written only when all of it reached the folder, since the
// generator's check that every file the game names was written relies on it.
#include "tools/assetgen/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PackWriter, AFileWrittenWholeIsThereAndCounted) {
  testing_world::TempDir dir;
  assetgen::PackWriter out(dir.path());
  ASSERT_TRUE(out.text("settings.txt", "key=value\n"));
  std::ifstream in(dir.file("settings.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "key=value\n");
  EXPECT_TRUE(out.wrote("settings.txt"));
  EXPECT_FALSE(out.wrote("fonts.txt"));
  EXPECT_EQ(out.written(), 1);
  EXPECT_TRUE(out.ok());
}

TEST(PackWriter, AFileThatDoesNotReachTheFolderIsAFailure) {
  testing_world::TempDir dir;
  const struct {
    const char* what;
    std::string root;
    std::string name;
  } cases[] = {
      {"a folder that is not there", dir.file("missing"), "settings.txt"},
      // Opening and buffered writes succeed on the full device; the data fails when the file
      // is closed.
      {"a device with no room left", "/dev", "full"},
  };
  for (const auto& c : cases) {
    if (c.root == "/dev" && !fs::exists("/dev/full")) continue;
    assetgen::PackWriter out(c.root);
    EXPECT_FALSE(out.text(c.name, "key=value\n")) << c.what;
    EXPECT_FALSE(out.wrote(c.name)) << c.what;
    EXPECT_EQ(out.written(), 0) << c.what;
    EXPECT_FALSE(out.ok()) << c.what;
  }
}

}  // namespace
