// A file's bytes held read-only: mapped when it is a regular file within the limit, the
// reader's refusal (with its reason) otherwise, and never a hang on a pipe.
#include "engine/sdl/mapped_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using engine::sdl::MappedFile;
using testing_world::TempDir;

std::vector<std::uint8_t> held(const MappedFile& file) {
  return {file.data(), file.data() + file.size()};
}

TEST(MappedFileTest, ARegularFileIsMappedWithItsBytes) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = {'O', 'g', 'g', 'S', 0, 1, 2, 255};
  dir.write("track.ogg", bytes);
  MappedFile file;
  std::string problem;
  ASSERT_TRUE(file.load(dir.file("track.ogg"), 1024, problem)) << problem;
  EXPECT_TRUE(file.mapped());
  EXPECT_EQ(held(file), bytes);
  // Loading another file lets the first go and holds the second.
  dir.write("other.ogg", std::vector<std::uint8_t>{9, 8, 7});
  ASSERT_TRUE(file.load(dir.file("other.ogg"), 1024, problem)) << problem;
  EXPECT_EQ(held(file), (std::vector<std::uint8_t>{9, 8, 7}));
  file.reset();
  EXPECT_EQ(file.size(), 0u);
  EXPECT_FALSE(file.mapped());
}

TEST(MappedFileTest, WhatCannotBeMappedIsLeftToTheReader) {
  TempDir dir;
  dir.write("big.ogg", std::vector<std::uint8_t>(100, 7));
  dir.write("empty.ogg", std::vector<std::uint8_t>{});
  testing_world::StalledPipe pipe(dir.file("pipe.ogg"));
  struct Case {
    const char* what;
    std::string path;
    bool read;
  };
  const Case cases[] = {
      {"a missing file", dir.file("missing.ogg"), false},
      {"a file over the limit", dir.file("big.ogg"), false},
      {"a folder", dir.path(), false},
      {"a pipe no one writes to", pipe.path(), false},
      {"an empty file", dir.file("empty.ogg"), true},
  };
  for (const Case& c : cases) {
    MappedFile file;
    std::string problem;
    EXPECT_EQ(file.load(c.path, 50, problem), c.read) << c.what;
    EXPECT_FALSE(file.mapped()) << c.what;
    EXPECT_EQ(file.size(), 0u) << c.what;
    EXPECT_EQ(problem.empty(), c.read) << c.what << ": " << problem;
  }
  EXPECT_FALSE(pipe.rescued());
}

}  // namespace
