#pragma once

// The level scene's fields as data, shared by the files that build its nodes.

#include <span>

#include "screens/screen_builder.h"
#include "screens/screen_fields.h"

class LevelScene;

namespace screens {

// The fields in declaration order, with the level's number and whether it has ended: what a
// dump shows and what the level's nodes are named.
std::span<const Field<LevelScene>> levelFields();

// Builds nodes into a level's fields, placed in its design space.
ScreenBuilder<LevelScene> levelBuilder(LevelScene& level);

}  // namespace screens
