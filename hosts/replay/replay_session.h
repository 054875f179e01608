#pragma once

#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/headless/headless_backend.h"
#include "engine/touch.h"
#include "hosts/replay/replay_script.h"

namespace replay {

// One run of the game on the headless backend, driven command by command on a virtual clock,
// as the replay host plays the platform's part. Every recorded event and every dump becomes
// one trace line, handed to `output` in the order things happened.
//
// The engine is installed by the caller over `backend().platform()` before `launch` and shut
// down after the last command.
class ReplaySession {
 public:
  using Output = std::function<void(const std::string& line)>;

  ReplaySession(int fps, Output output);

  engine::HeadlessBackend& backend() { return backend_; }

  // Plays the platform's start: the module-load entry, then the first surface.
  void launch(int width, int height);

  // Carries out one command and hands on what it recorded; false, with the reason in `error`,
  // when it cannot be carried out.
  bool execute(const ReplayCommand& command, std::string& error);

  // Store flushes that failed so far (each is marked in the trace).
  int failedFlushes() const { return failed_flushes_; }

 private:
  void frames(long long n);
  void touch(engine::TouchPhase phase, engine::Point view);
  void tapView(engine::Point view);
  bool tapNode(const std::string& name, std::string& error);
  void emitEvents();

  double dt_;
  Output output_;
  engine::HeadlessBackend backend_;
  int failed_flushes_ = 0;
};

}  // namespace replay
