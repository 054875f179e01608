#pragma once

#include <string>

#include "hosts/packcheck/pack_check.h"

namespace packcheck {

// The report as a table for people: one row per file (problems first, then the usable files,
// then those the game never uses) and two summary lines.
std::string reportTable(const Report& report);

// The report as one JSON object for tools: {"folder", "usable", "problems", "unused",
// "files": [{"file", "kind", "screen", "status", "detail", "role"}, ...]}.
std::string reportJson(const Report& report);

}  // namespace packcheck
