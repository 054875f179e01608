/*
 * Drives the game through its platform entry points and the engine's director, one script command
 * at a time. Frames advance by a fixed step taken from the frame rate, not from real time. What
 * the backend records meanwhile is handed on as trace lines by emitEvents, at the end of launch
 * and of each command. The engine must be installed before launch, and launch must come before the
 * first execute.
 */
#include "hosts/replay/replay_session.h"

#include <cstdio>
#include <utility>

#include "app/native_entry.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/touch_router.h"
#include "hosts/common/scene_nodes.h"
#include "hosts/common/trace.h"
#include "hosts/desktop.h"

namespace replay {

namespace {

using Kind = ReplayCommand::Kind;

// What the host hands the module-load entry as the platform runtime's handle.
struct ReplayRuntime {
  const char* name = "hidden-objects replay";
};

}  // namespace

ReplaySession::ReplaySession(int fps, Output output) : dt_(1.0 / fps), output_(std::move(output)) {}

void ReplaySession::launch(int width, int height) {
  // Static, so that the handle stays valid after launch returns.
  static ReplayRuntime runtime;
  hoModuleLoad(&runtime);
  hoNativeInit(width, height);
  emitEvents();
}

bool ReplaySession::execute(const ReplayCommand& c, std::string& error) {
  engine::Director& director = engine::director();
  bool ok = true;
  switch (c.kind) {
    case Kind::Wait:
    case Kind::Frames:
      frames(c.frames);
      break;
    case Kind::Tap:
    case Kind::TapDesign:
      tapView(replayViewPoint(c, director.winSize()));
      break;
    case Kind::TapNode:
      ok = tapNode(c.text, error);
      break;
    case Kind::Down:
      touch(engine::TouchPhase::Began, replayViewPoint(c, director.winSize()));
      break;
    case Kind::Move:
      touch(engine::TouchPhase::Moved, replayViewPoint(c, director.winSize()));
      break;
    case Kind::Up:
      touch(engine::TouchPhase::Ended, replayViewPoint(c, director.winSize()));
      break;
    case Kind::Background:
    case Kind::Foreground:
      if (engine::Application* app = engine::Application::instance()) {
        if (c.kind == Kind::Background) {
          app->applicationDidEnterBackground();
        } else {
          app->applicationWillEnterForeground();
        }
      } else {
        error = "no application is running";
        ok = false;
      }
      break;
    case Kind::Surface:
      // Calls the same start-up entry as launch, now with the new size. The casts lose nothing, as
      // the script check admits only whole numbers from 1 to 16384.
      hoNativeInit(static_cast<int>(c.x), static_cast<int>(c.y));
      break;
    case Kind::Dump:
      // Any events still held go out first, so that the dump line follows them in the trace.
      emitEvents();
      output_(hosts::traceDumpLine(director.time(), director.runningScene()));
      break;
    case Kind::Screenshot:
      ok = writeScreenshot(c.text, error);
      break;
  }
  // Reached by failed commands too, so what they recorded still gets into the trace.
  emitEvents();
  return ok;
}

void ReplaySession::frames(long long n) {
  // Zero frames is allowed and runs nothing. Events of all the frames gather in the backend until
  // execute hands them on.
  for (long long i = 0; i < n; ++i) engine::director().frame(dt_);
}

// Touch phases reach the game in the frame after they are queued.
void ReplaySession::touch(engine::TouchPhase phase, engine::Point view) {
  engine::director().queueTouch(phase, 0, view);
  frames(1);
}

void ReplaySession::tapView(engine::Point view) {
  touch(engine::TouchPhase::Began, view);
  touch(engine::TouchPhase::Ended, view);
}

bool ReplaySession::tapNode(const std::string& name, std::string& error) {
  // Looked up when the command runs, not when the script is read, so the node must be in the scene
  // running at that moment.
  const engine::Scene* scene = engine::director().runningScene();
  const engine::Node* node = scene != nullptr ? hosts::latestNamed(scene, name) : nullptr;
  if (node == nullptr) {
    error = "no node named '" + name + "' in the running scene";
    return false;
  }
  const engine::Size view = engine::director().winSize();
  const engine::Point at = hosts::viewCentre(*node, view);
  // A finger cannot reach a point off the screen.
  if (!engine::isOnView(at, view)) {
    char where[128];
    // Only the numbers go through the fixed buffer; the name is joined on afterwards, so a long
    // one is not cut.
    std::snprintf(where, sizeof where, " has its centre at (%g, %g), outside the %gx%g view", at.x,
                  at.y, view.width, view.height);
    error = "node '" + name + "'" + where;
    return false;
  }
  tapView(at);
  return true;
}

// Hands on the events recorded since the last call; the backend keeps none of them after.
void ReplaySession::emitEvents() {
  for (const engine::Event& event : backend_.events()) {
    if (event.type == "store" && event.op == "flush" && event.failed) ++failed_flushes_;
    output_(hosts::traceEventLine(event));
  }
  // Without this the next call would print the same events again and count their failed flushes
  // twice.
  backend_.clearEvents();
}

}  // namespace replay
