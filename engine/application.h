#pragma once

#include <string>

namespace engine {

// The application base: its one instance is the running application, and the engine calls
// its three handlers.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Calls the launch handler; returns 0.
  int run();
  // Hands the URL to the platform's open-URL service.
  void openURL(const std::string& url);

  // The running application, or null before one was created.
  static Application* instance();
};

}  // namespace engine
