#pragma once

#include "engine/application.h"

namespace app {

// The application object: its launch builds the title screen, starts the music, restores the
// progress globals and runs the title; its lifecycle handlers stop and start the frame loop
// and, while sound is on, pause and resume the music and the effects. It adds no fields.
class GameApp : public engine::Application {
 public:
  ~GameApp() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

}  // namespace app
