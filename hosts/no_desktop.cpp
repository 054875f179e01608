// The desktop player's entry points in a build without the SDL backend.

#include <cstdio>

#include "hosts/desktop.h"

int runPlay(int /*argc*/, char** /*argv*/) {
  std::fprintf(stderr, "this build has no desktop backend\n");
  return 1;
}

bool writeScreenshot(const std::string& /*file*/, std::string& error) {
  error = "screenshots need the desktop backend";
  return false;
}
