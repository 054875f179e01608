#pragma once

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The picture repainted in at most `colours` colours (1 to 256), chosen for it by median cut
// and refined by a few rounds of nearest-colour averaging; every pixel takes the nearest one,
// without dithering. Big pictures painted this way store as indexed PNG at a fraction of
// their full-colour size, and with flat cartoon colours the difference hardly shows.
// Deterministic: the same picture always gives the same colours.
Canvas reduceColours(const Canvas& picture, int colours);

}  // namespace assetgen
