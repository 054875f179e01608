#pragma once

#include <string>

#include "hosts/packcheck/pack_check.h"

namespace packcheck {

// The report as a table for people: one row per file (problems first, then the usable files,
// then those the game never uses and the folders not looked into) and the summary lines.
// Names are shown with control bytes escaped.
std::string reportTable(const Report& report);

// The report as one JSON object for tools: {"folder", "target", "usable", "problems", "unused",
// "skipped", "files": [{"file", "kind", "screen", "status", "detail", "role", "target"}, ...]}.
// A row's "target" is the build a problem breaks ("desktop", "web"), or the report's target.
std::string reportJson(const Report& report);

}  // namespace packcheck
