#pragma once

// The desktop player's look at its asset folder as it starts: every file the game names is
// there, within the game's size limits, with a header the game reads and the sizes the layout
// relies on, a sound format the player decodes, a particle file that parses, a font map whose
// faces are font files, the settings' keys. Nothing is decoded (a few kilobytes of each file
// are read), so it takes milliseconds; its rows say what check-pack's rows say about the same
// faults. What only decoding finds (pixels, samples) is left to check-pack.

#include <string>

#include "hosts/packcheck/pack_check.h"

namespace packcheck {

// The problems found in `folder` for the desktop build (only problem rows).
Report glancePack(const std::string& folder);

// One line for the player's standard error: how many problems, the first of them and the
// command that lists them all (`program` is the hidden-objects program to run). Empty when
// there are none.
std::string glanceLine(const Report& report, const std::string& program);

}  // namespace packcheck
