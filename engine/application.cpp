/*
 * Remembers the most recently created application and passes launch and URL requests on.
 */
#include "engine/application.h"

#include "engine/engine.h"

namespace engine {
namespace {
Application* g_running = nullptr;
}

Application::Application() {
  g_running = this;
}

Application::~Application() {
  // A newer application may have taken the pointer over, and must keep it.
  if (g_running == this) g_running = nullptr;
}

int Application::run() {
  applicationDidFinishLaunching();
  return 0;
}

void Application::openURL(const std::string& url) {
  // Does nothing when no engine or URL service is installed.
  if (installed() && platform().urls != nullptr) platform().urls->openUrl(url);
}

Application* Application::instance() {
  return g_running;
}

}  // namespace engine
