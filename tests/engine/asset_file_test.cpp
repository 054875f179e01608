#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/plist.h"
#include "engine/texture_cache.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_world::StalledPipe;
using testing_world::TempDir;

// The odd things an asset folder can hold where a file is expected.
struct OddFiles {
  TempDir dir;
  StalledPipe pipe{dir.file("pipe")};
  OddFiles() {
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    dir.write("big", std::string(2000, 'x'));
    dir.write("small", std::string("0123456789"));
  }
};

TEST(AssetFile, ReadsOnlyRegularFilesWithinTheLimit) {
  OddFiles files;
  struct Case {
    const char* name;
    bool ok;
    const char* content_or_problem;
  };
  const Case cases[] = {
      {"small", true, "0123456789"},
      {"missing", false, "does not exist"},
      {"folder", false, "is not a regular file"},
      {"pipe", false, "is not a regular file"},
      {"zero", false, "is not a regular file"},
      {"big", false, "is larger than 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "stale";
    std::string problem;
    const bool ok = engine::readRegularFile(files.dir.file(c.name), 1000, text, problem);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ok ? text : problem, c.content_or_problem);
    if (!ok) {
      EXPECT_TRUE(text.empty());
    }
    EXPECT_EQ(engine::isRegularFile(files.dir.file(c.name), problem),
              c.ok || std::string(c.name) == "big");
  }
  EXPECT_FALSE(files.pipe.rescued()) << "a reader blocked on the named pipe";
}

// A file read without following links: a link is refused even when it names a regular file.
TEST(AssetFile, ALinkIsRefusedWhereLinksAreNotFollowed) {
  OddFiles files;
  std::filesystem::create_symlink(files.dir.file("small"), files.dir.file("link"));
  struct Case {
    const char* name;
    engine::FileLinks links;
    bool ok;
    const char* content_or_problem;
  };
  const Case cases[] = {
      {"link", engine::FileLinks::Follow, true, "0123456789"},
      {"link", engine::FileLinks::Refuse, false, "is a symbolic link"},
      {"small", engine::FileLinks::Refuse, true, "0123456789"},
      {"pipe", engine::FileLinks::Refuse, false, "is not a regular file"},
      {"missing", engine::FileLinks::Refuse, false, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    std::string problem;
    const bool ok = engine::readRegularFile(files.dir.file(c.name), 100, text, problem, c.links);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ok ? text : problem, c.content_or_problem);
  }
  EXPECT_FALSE(files.pipe.rescued());
}

TEST(AssetFile, ExactLimitFitsAndAHeadReadStopsAtItsLimit) {
  OddFiles files;
  std::string text;
  std::string problem;
  EXPECT_TRUE(engine::readRegularFile(files.dir.file("small"), 10, text, problem)) << problem;
  EXPECT_FALSE(engine::readRegularFile(files.dir.file("small"), 9, text, problem));

  std::vector<std::uint8_t> head;
  ASSERT_TRUE(engine::readRegularFileHead(files.dir.file("big"), 16, head, problem)) << problem;
  EXPECT_EQ(head, std::vector<std::uint8_t>(16, 'x'));
  EXPECT_FALSE(engine::readRegularFileHead(files.dir.file("pipe"), 16, head, problem));
  EXPECT_FALSE(files.pipe.rescued());
}

// A file read to its end keeps a buffer of its own size, not one grown to look for more
// (a font of megabytes would otherwise hold twice its size), and its bytes are all there.
TEST(AssetFile, AFileReadWholeKeepsABufferOfItsOwnSize) {
  TempDir dir;
  std::string bytes(300 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  dir.write("face.ttf", bytes);
  std::vector<std::uint8_t> read;
  std::string problem;
  ASSERT_TRUE(engine::readRegularFile(dir.file("face.ttf"), 8 << 20, read, problem)) << problem;
  ASSERT_EQ(read.size(), bytes.size());
  EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  EXPECT_LT(read.capacity(), bytes.size() + 4096);
}

// Every engine reader of asset files meets a pipe, a folder and an endless device with a
// fallback and a log line, never a block or an endless read.
TEST(AssetFile, EngineReadersRefuseWhatIsNotARegularFile) {
  OddFiles files;
  engine::HeadlessBackend backend;
  engine::install(backend.platform(), {files.dir.path(), ""});
  for (const char* name : {"pipe", "folder", "zero"}) {
    SCOPED_TRACE(name);
    engine::Size size;
    EXPECT_EQ(backend.imageSize(files.dir.file(name), size), engine::ImageRead::Unreadable);
    const engine::Texture* texture = engine::textures().get(name);
    EXPECT_TRUE(texture->placeholder);

    backend.clearEvents();
    engine::PlistValue value;
    std::string error;
    EXPECT_FALSE(engine::readPlistFile(files.dir.file(name), value, error));
    EXPECT_EQ(error, "is not a regular file");
    EXPECT_EQ(backend.logLines().size(), 1u);
  }
  engine::shutdown();
  EXPECT_FALSE(files.pipe.rescued()) << "a reader blocked on the named pipe";
}

}  // namespace
