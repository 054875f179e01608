#pragma once

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The game's application icon, `size` pixels square: a magnifying glass over a star on a
// sky-blue tile. Drawn full-bleed (a square, no transparent corners) with the glass inside the
// middle 80 %, so that a launcher may round or mask the corners without cutting it.
Canvas appIcon(int size);

}  // namespace assetgen
