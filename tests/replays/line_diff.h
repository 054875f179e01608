#pragma once

#include <string>
#include <vector>

// A unified-style diff of two texts given as lines: hunks of "-" (expected only), "+" (actual
// only) and " " (context) lines under "@@ -A +B @@" headers, at most `max_lines` lines in all.
// Empty when the texts are equal.
std::string lineDiff(const std::vector<std::string>& expected,
                     const std::vector<std::string>& actual, int context = 2, int max_lines = 120);
