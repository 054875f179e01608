#pragma once

#include <string>

// The desktop player, built when the SDL backend is: `hidden-objects play [options]`.
// `argv` holds the arguments after "play". Returns the process exit status.
int runPlay(int argc, char** argv);

// Draws the running scene as the desktop player would and writes it to `file` as an image.
// False, with the reason in `error`, when it cannot.
bool writeScreenshot(const std::string& file, std::string& error);
