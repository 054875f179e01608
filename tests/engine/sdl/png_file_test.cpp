// A screenshot is a whole PNG or no file at all: a write that fails (a full disk, a device
// such as /dev/full, a folder) is a failure with a reason, and leaves nothing behind.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/sdl/sdl_png_file.h"
#include "tests/support/replay_runner.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// A surface of noise, so that its PNG is several kilobytes.
SDL_Surface* noise(int size) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  auto* pixels = static_cast<Uint8*>(surface->pixels);
  std::uint32_t seed = 12345;
  for (int i = 0; i < surface->pitch * size; ++i) {
    seed = seed * 1103515245u + 12345u;
    pixels[i] = static_cast<Uint8>(seed >> 16);
  }
  return surface;
}

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t entries(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// Files may grow to `bytes` while it lives: a write past it fails (EFBIG), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(PngFile, WritesAWholePngOrNothing) {
  sdl_tests::TempDir dir;
  SDL_Surface* surface = noise(64);
  std::string error;
  const std::string shot = dir.file("shot.png");
  ASSERT_TRUE(engine::sdl::savePngFile(surface, shot, error)) << error;
  SDL_Surface* back = IMG_Load(shot.c_str());
  ASSERT_NE(back, nullptr) << IMG_GetError();
  EXPECT_EQ(back->w, 64);
  SDL_FreeSurface(back);
  const std::string good = contents(shot);
  ASSERT_GT(good.size(), 4096u);
  EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file stays

  std::filesystem::create_directory(dir.file("folder.png"));
  std::filesystem::create_symlink(shot, dir.file("link.png"));
  struct Case {
    const char* name;
    std::string file;
    const char* error;
  };
  const Case cases[] = {
      {"a full disk, over a good screenshot", shot, "cannot write"},
      {"a full disk, a new file", dir.file("new.png"), "cannot write"},
      {"a device", "/dev/full", "is not a regular file"},
      {"a folder", dir.file("folder.png"), "is not a regular file"},
      {"a symbolic link", dir.file("link.png"), "is not a regular file"},
      {"a missing folder", dir.file("missing/shot.png"), "cannot create"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    error.clear();
    bool saved = false;
    {
      FileSizeLimit limit(1024);
      saved = engine::sdl::savePngFile(surface, c.file, error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The old screenshot is whole, nothing new was left, and the device is still a device.
    EXPECT_EQ(contents(shot), good);
    EXPECT_EQ(entries(dir.path()), 3u);
  }
  struct stat device {};
  ASSERT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
  SDL_FreeSurface(surface);
}

// The replay host: a screenshot that cannot be written stops the run with a failure status.
TEST(PngFile, AFailedScreenshotFailsTheReplay) {
  const testing_world::ReplayRun run = testing_world::runReplay("wait 0.1\nscreenshot /dev/full\n");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
}

}  // namespace
