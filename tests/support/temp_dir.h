#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_world {

// A fresh folder under the system temp dir, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;
  // Writes `text` to the file at `path`.
  static void writeFile(const std::string& path, const std::string& text);

 private:
  std::string path_;
};

// A named pipe that no one writes to: a reader that opens or reads it blocks. Should one do
// so, the pipe opens its own write end after `rescue_seconds` (so the test ends, failing,
// instead of hanging) and `rescued()` turns true.
class StalledPipe {
 public:
  explicit StalledPipe(std::string path, int rescue_seconds = 10);
  ~StalledPipe();
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;
  const std::string& path() const { return path_; }
  bool rescued() const { return rescued_; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> rescued_{false};
  std::thread rescuer_;
};

}  // namespace testing_world
