#pragma once

#include <string>
#include <vector>

// Turns the replay host's JSON Lines trace into text that diffs well: every event stays one
// line as printed; every dump becomes a block, one line for the globals, one per field and
// one per node (indented by depth), so a change shows as the few lines it touches.
// Returns false, with the line number in `error`, when a trace line is not a JSON object.
bool traceToText(const std::string& trace, std::vector<std::string>& out, std::string& error);
