#pragma once

#include <string>

#include "screens/design_space.h"

namespace replay {

// The replay host's command line:
//   replay [--size WxH] [--store FILE] [--assets DIR] [--fps N] SCRIPT
struct ReplayOptions {
  int width = static_cast<int>(screens::kDesignSize.width);
  int height = static_cast<int>(screens::kDesignSize.height);
  std::string store;   // empty: a fresh temporary store, removed at exit
  std::string assets;  // empty: the asset pack built in the build tree
  int fps = 60;
  std::string script;  // a file, or "-" for standard input
};

inline constexpr const char* kReplayUsage =
    "usage: hidden-objects replay [--size WxH] [--store FILE] [--assets DIR] [--fps N] SCRIPT";

// Reads the arguments after "replay". False, with the reason in `error`, when they are bad.
bool parseReplayOptions(int argc, char** argv, ReplayOptions& out, std::string& error);

}  // namespace replay
