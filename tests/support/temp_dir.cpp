/*
 * Gives tests a private folder and a pipe that blocks its reader for a limited time. `StalledPipe`
 * runs a thread that waits for either the destructor's signal or the timeout, with `mutex_`
 * guarding `finished_` between the two.
 */
#include "tests/support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_world {

TempDir::TempDir() {
  // A name no other folder has, from any process or an earlier run.
  std::string pattern = (std::filesystem::temp_directory_path() / "ho_test_XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, so afterwards it holds the folder's real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a folder from " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code form reports failures without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  writeFile(file(name), std::string(bytes.begin(), bytes.end()));
}

void TempDir::write(const std::string& name, const std::string& text) const {
  writeFile(file(name), text);
}

void TempDir::writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

StalledPipe::StalledPipe(std::string path, int rescue_seconds) : path_(std::move(path)) {
  ::mkfifo(path_.c_str(), 0600);
  rescuer_ = std::thread([this, rescue_seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_.wait_for(lock, std::chrono::seconds(rescue_seconds), [this] { return finished_; })) {
      return;
    }
    // Set before the pipe is opened, so a reader that this releases already finds `rescued()`
    // true.
    rescued_ = true;
    lock.unlock();
    // Opening the write end releases a reader blocked in open; closing it ends its read.
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
}

StalledPipe::~StalledPipe() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  // The thread uses the members, so it must end before they are destroyed.
  rescuer_.join();
  ::unlink(path_.c_str());
}

}  // namespace testing_world
