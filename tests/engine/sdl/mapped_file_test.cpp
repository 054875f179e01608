// A file's bytes held read-only: mapped when it is a regular file within the limit, the
// reader's refusal (with its reason) otherwise, and never a hang on a pipe; a mapped file cut
// short on disk reads as zeros instead of ending the process, and no other SIGBUS is kept
// from ending it.
#include "engine/sdl/mapped_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// Run in child processes, so that a SIGBUS fails the test instead of ending the suite.
TEST(MappedFileTest, AFileCutShortOnDiskReadsAsZeros) {
  TempDir dir;
  dir.write("face.ttf", std::vector<std::uint8_t>(5 * 4096 + 100, 0xAB));
  EXPECT_EXIT(
      {
        MappedFile file;
        std::string problem;
        if (!file.load(dir.file("face.ttf"), 1 << 20, problem) || !file.mapped()) std::_Exit(2);
        if (file.data()[3 * 4096] != 0xAB || file.cutShort()) std::_Exit(3);
        std::filesystem::resize_file(dir.file("face.ttf"), 16);
        // Past the new end first, then everything, as a face's reader would.
        unsigned sum = file.data()[4 * 4096];
        for (std::size_t i = 0; i < file.size(); ++i) sum += file.data()[i];
        if (sum != 0 || !file.cutShort()) std::_Exit(4);
        // Another file held afterwards is whole again.
        dir.write("other.ttf", std::vector<std::uint8_t>(2 * 4096, 0xCD));
        if (!file.load(dir.file("other.ttf"), 1 << 20, problem)) std::_Exit(5);
        std::_Exit(file.cutShort() || file.data()[4096] != 0xCD ? 6 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A SIGBUS the guard passes on ends the process by the signal, or, under the address
// sanitizer (which handles SIGBUS itself), with its report and a failing exit.
#if defined(__SANITIZE_ADDRESS__)
#define HO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef HO_ADDRESS_SANITIZER
constexpr bool kSanitizerReportsBusErrors = true;
#else
constexpr bool kSanitizerReportsBusErrors = false;
#endif
const char* const kBusErrorReport = kSanitizerReportsBusErrors ? "AddressSanitizer: BUS" : "";

bool endedByBusError(int status) {
  if (kSanitizerReportsBusErrors) return WIFEXITED(status) && WEXITSTATUS(status) == 1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS;
}

TEST(MappedFileTest, OtherBusErrorsStillEndTheProcess) {
  TempDir dir;
  dir.write("guarded.ttf", std::vector<std::uint8_t>(3 * 4096, 1));
  dir.write("plain.bin", std::vector<std::uint8_t>(3 * 4096, 1));
  // The guard is in place once a file is mapped.
  const auto guarded = [&dir](MappedFile& file) {
    std::string problem;
    if (!file.load(dir.file("guarded.ttf"), 1 << 20, problem)) std::_Exit(2);
  };
  EXPECT_EXIT(
      {
        MappedFile file;
        guarded(file);
        raise(SIGBUS);
        std::_Exit(0);
      },
      endedByBusError, kBusErrorReport);
  EXPECT_EXIT(
      {
        MappedFile file;
        guarded(file);
        // A mapping of someone else's, cut short: its read is not the guard's to excuse.
        const int fd = ::open(dir.file("plain.bin").c_str(), O_RDONLY);
        const auto* plain = static_cast<const volatile std::uint8_t*>(
            ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, fd, 0));
        std::filesystem::resize_file(dir.file("plain.bin"), 16);
        std::_Exit(plain[2 * 4096]);
      },
      endedByBusError, kBusErrorReport);
}

}  // namespace
