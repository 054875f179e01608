#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace sdl_tests {

// A fresh folder under the system temp dir, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// Collects log lines.
class LogCapture : public engine::LogSink {
 public:
  void write(const std::string& line) override { lines.push_back(line); }
  // Lines containing `part`.
  int count(const std::string& part) const;
  std::vector<std::string> lines;
};

// A test with the engine installed over nothing but `log_`, as the backend's parts expect.
class LoggedEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  LogCapture log_;
};

// The bytes of a PNG image of one colour.
std::vector<std::uint8_t> solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255);
// A short valid WAVE file.
std::vector<std::uint8_t> tinyWave();

// The colour of one pixel of an XRGB8888 surface.
struct Pixel {
  int r, g, b;
};
Pixel pixelAt(SDL_Surface* surface, int x, int y);

}  // namespace sdl_tests
