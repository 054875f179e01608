#pragma once

#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/sdl/sdl_backend.h"

namespace bench_sdl {

// Runs the real game over the SDL backend drawing offscreen, driven like a player: frames at
// 60 per second and taps at design points or on sprites found by their image name.
class GameDriver {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Setup {
    bool audio = false;   // the sound device opened before the first frame
    bool window = false;  // a window on the display instead of an offscreen surface
    engine::sdl::RendererChoice renderer = engine::sdl::RendererChoice::Auto;  // a window's
  };

  // Installs the engine over a 1024 × 768 backend and starts the game through its native
  // entries; the first frame has been drawn when this returns.
  explicit GameDriver(const Setup& setup);
  explicit GameDriver(bool audio = false) : GameDriver(Setup{audio}) {}
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  engine::sdl::SdlBackend& backend() { return *backend_; }
  void advance(double seconds);
  void tapDesign(engine::Point design);
  // Taps the centre of the first visible sprite showing `image`; false when there is none.
  bool tapSprite(const std::string& image);

  // From the title screen, through level select (turning pages as needed), into level n.
  void openLevelFromTitle(int level);
  // Finds the ten objects of the running level in order; then waits for the overlay.
  bool findAllObjects(int level);

 private:
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

}  // namespace bench_sdl
