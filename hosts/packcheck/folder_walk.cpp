/*
 * Lists the regular files under a folder by relative path, within limits on entries, depth and
 * recorded gaps. A queue of folders drives the walk: each one read adds its subfolders at the
 * back, and what could not be read is noted as a gap instead of ending the walk. The entry count
 * runs over the whole tree, so one large folder can use it up for those still waiting.
 */
#include "hosts/packcheck/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>

namespace packcheck {

namespace fs = std::filesystem;

namespace {

std::string readFailure(const std::error_code& ec) {
  if (ec == std::errc::permission_denied)
    return "could not be opened: its permissions keep it closed";
  if (ec == std::errc::too_many_files_open || ec == std::errc::too_many_files_open_in_system)
    return "could not be opened: too many files are open";
  char text[64];
  std::snprintf(text, sizeof text, "could not be read (system error %d)", ec.value());
  return text;
}

}  // namespace

FolderWalk walkFolder(const std::string& folder) {
  FolderWalk walk;
  auto gap = [&](std::string where, std::string why) {
    // Past the limit gaps are only counted, so a tree full of closed folders cannot swell the
    // result.
    if (walk.gaps.size() < kMaxWalkGaps) {
      walk.gaps.push_back({std::move(where), std::move(why)});
    } else {
      ++walk.more_gaps;
    }
  };
  // Breadth first: each folder is read to its end and closed before the next is opened.
  struct Pending {
    std::string relative;
    int depth;
  };
  std::deque<Pending> pending{{"", 0}};
  std::size_t entries = 0;
  bool full = false;
  while (!pending.empty()) {
    const Pending here = std::move(pending.front());
    pending.pop_front();
    // Once the limit is passed, the queue is drained only to note the folders left unread.
    if (full) {
      gap(here.relative, "was not looked into: the folder holds more than " +
                             std::to_string(kMaxWalkEntries) + " entries");
      continue;
    }
    const fs::path path =
        here.relative.empty() ? fs::path(folder) : fs::path(folder) / here.relative;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    if (ec) {
      gap(here.relative, readFailure(ec));
      continue;
    }
    for (; it != end; it.increment(ec)) {
      // Counted before the name is looked at, so hidden entries use up the limit too.
      if (++entries > kMaxWalkEntries) {
        full = true;
        gap(here.relative, "was read only in part: the folder holds more than " +
                               std::to_string(kMaxWalkEntries) + " entries");
        break;
      }
      const std::string name = it->path().filename().string();
      if (name.empty() || name.front() == '.') continue;
      const std::string relative = here.relative.empty() ? name : here.relative + "/" + name;
      std::error_code type_ec;
      // The link itself is examined, so a link to a folder is not walked and cannot lead into a
      // loop. is_regular_file below does follow links, so a link to a file is listed.
      const fs::file_status link = it->symlink_status(type_ec);
      if (fs::is_directory(link)) {
        // The starting folder has depth 0, and a subfolder at exactly kMaxWalkDepth is still read.
        if (here.depth + 1 > kMaxWalkDepth) {
          gap(relative, "was not looked into: it lies more than " + std::to_string(kMaxWalkDepth) +
                            " folders deep");
        } else {
          pending.push_back({relative, here.depth + 1});
        }
      } else if (it->is_regular_file(type_ec)) {
        walk.files.push_back(relative);
      }
    }
    // A failed increment turns the iterator into the end one, so the loop stops as if finished and
    // only ec tells the difference. Files found before that stay listed.
    if (ec) gap(here.relative, readFailure(ec));
  }
  // Directory order is unspecified; sorting gives the same list for the same files.
  std::sort(walk.files.begin(), walk.files.end());
  return walk;
}

}  // namespace packcheck
