#pragma once

#include <string>

namespace hosts {

// `text` with control bytes and bytes that are not UTF-8 written as \xNN (and a backslash as
// \\), so that a name from outside (a file or folder name, an argument) written to a terminal
// cannot move the cursor or garble it.
std::string escapedText(const std::string& text);

}  // namespace hosts
