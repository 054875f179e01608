#pragma once

// Whether a name the game asks for is a file it can open, looked up the way the game opens it
// (the path inside the folder, symbolic links followed), with a hint when it is not.

#include <string>
#include <vector>

#include "hosts/packcheck/pack_check.h"

namespace packcheck {

// Ok when `name` is a regular file inside `folder`; else Missing or Unreadable with `detail`
// saying what is there and how to fix it. `others` are the folder's files that the game does
// not ask for (folder-relative), where a near miss is looked for.
Status presence(const std::string& folder, const std::string& name,
                const std::vector<std::string>& others, std::string& detail);

// The files of `all` (folder-relative) that the game does not ask for by name.
std::vector<std::string> filesNotNamed(const std::vector<std::string>& all);

}  // namespace packcheck
