#pragma once

// The files of an asset folder, walked with bounds: one folder open at a time, at most
// kMaxWalkDepth folders deep and kMaxWalkEntries entries in all, so a tree thousands of levels
// deep or a folder of a million files costs little time and memory. What the walk could not
// look at is said, never hidden.

#include <cstddef>
#include <string>
#include <vector>

namespace packcheck {

inline constexpr int kMaxWalkDepth = 16;
inline constexpr std::size_t kMaxWalkEntries = 20000;

struct FolderWalk {
  std::vector<std::string> files;  // regular files, folder-relative, sorted
  struct Gap {
    std::string folder;  // folder-relative ("" for the folder itself)
    std::string why;     // what kept the walk out of it
  };
  std::vector<Gap> gaps;      // folders not looked into, at most kMaxWalkGaps of them
  std::size_t more_gaps = 0;  // beyond those
};

inline constexpr std::size_t kMaxWalkGaps = 8;

// Names starting with '.' (a generator's stamp, an editor's state) are skipped, files and
// folders; symbolic links to folders are not followed.
FolderWalk walkFolder(const std::string& folder);

}  // namespace packcheck
