// A file SDL reads from its descriptor: refused as the engine's reader refuses it, read and
// sought as bytes in memory are, and bounded by the size it had when it was opened.
#include "engine/sdl/sdl_file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testing_world::TempDir;

// Whatever is left from the stream's position, read in pieces of `piece` bytes.
std::string rest(SDL_RWops* stream, std::size_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  for (std::size_t n; (n = SDL_RWread(stream, buffer.data(), 1, piece)) > 0;)
    out.append(buffer.data(), n);
  return out;
}

TEST(FileStreamTest, RefusesWhatTheReaderRefuses) {
  TempDir dir;
  dir.write("big.ogg", std::string(100, 'x'));
  testing_world::StalledPipe pipe(dir.file("pipe.ogg"));
  struct Case {
    std::string path;
    const char* problem;
  };
  const Case cases[] = {
      {dir.file("missing.ogg"), "does not exist"},
      {dir.file("big.ogg"), "is larger than 50 bytes"},
      {dir.path(), "is not a regular file"},
      {pipe.path(), "is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(engine::sdl::openFileStream(c.path, 50, problem), nullptr) << c.path;
    EXPECT_EQ(problem, c.problem) << c.path;
  }
  EXPECT_FALSE(pipe.rescued()) << "opening the stream blocked on a named pipe";
}

TEST(FileStreamTest, ReadsAndSeeksWithinTheFile) {
  TempDir dir;
  dir.write("track.ogg", std::string("0123456789"));
  std::string problem;
  SDL_RWops* stream = engine::sdl::openFileStream(dir.file("track.ogg"), 10, problem);
  ASSERT_NE(stream, nullptr) << problem;
  EXPECT_EQ(SDL_RWsize(stream), 10);
  char two[2];
  EXPECT_EQ(SDL_RWread(stream, two, 2, 1), 1u);
  EXPECT_EQ(std::string(two, 2), "01");
  // Reads count whole objects; a part of one at the end is consumed all the same.
  char four[4 * 3];
  EXPECT_EQ(SDL_RWread(stream, four, 4, 3), 2u);
  EXPECT_EQ(std::string(four, 8), "23456789");
  EXPECT_EQ(SDL_RWtell(stream), 10);
  // Seeks stay within the file, whichever origin they count from.
  const struct {
    Sint64 offset;
    int whence;
    Sint64 to;
  } seeks[] = {{3, RW_SEEK_SET, 3},   {2, RW_SEEK_CUR, 5},   {-4, RW_SEEK_END, 6},
               {-20, RW_SEEK_CUR, 0}, {50, RW_SEEK_SET, 10}, {0, RW_SEEK_END, 10}};
  for (const auto& seek : seeks)
    EXPECT_EQ(SDL_RWseek(stream, seek.offset, seek.whence), seek.to) << seek.offset;
  SDL_RWseek(stream, 7, RW_SEEK_SET);
  EXPECT_EQ(rest(stream, 4), "789");
  EXPECT_EQ(SDL_RWwrite(stream, "x", 1, 1), 0u);
  SDL_RWclose(stream);
}

TEST(FileStreamTest, AFileCutShortOrGrownKeepsToWhatItStillHolds) {
  TempDir dir;
  dir.write("track.ogg", std::string(10000, 'a'));
  std::string problem;
  SDL_RWops* cut = engine::sdl::openFileStream(dir.file("track.ogg"), 20000, problem);
  ASSERT_NE(cut, nullptr) << problem;
  std::vector<char> head(100);
  EXPECT_EQ(SDL_RWread(cut, head.data(), 1, head.size()), head.size());
  EXPECT_FALSE(engine::sdl::fileStreamCutShort(cut));
  std::filesystem::resize_file(dir.file("track.ogg"), 3000);
  EXPECT_EQ(rest(cut, 1000), std::string(2900, 'a'));
  EXPECT_TRUE(engine::sdl::fileStreamCutShort(cut));
  SDL_RWclose(cut);

  SDL_RWops* grown = engine::sdl::openFileStream(dir.file("track.ogg"), 20000, problem);
  ASSERT_NE(grown, nullptr) << problem;
  dir.write("track.ogg", std::string(8000, 'b'));  // rewritten in place, longer
  EXPECT_EQ(SDL_RWsize(grown), 3000);
  EXPECT_EQ(rest(grown, 1000), std::string(3000, 'b'));
  EXPECT_FALSE(engine::sdl::fileStreamCutShort(grown));
  SDL_RWclose(grown);
}

}  // namespace
