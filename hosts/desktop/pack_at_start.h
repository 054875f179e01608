#pragma once

#include <string>

namespace desktop {

// As the player starts: `assets` must name a folder, else one line on stderr and status 2. The
// pack in it is looked at quickly (no decoding) and, when it has problems, one line on stderr
// says how many, the first, and the command that lists them all; the game then plays on with
// its stand-ins. Returns the exit status to stop with, or 0 to go on.
int lookAtPackAtStart(const std::string& assets);

}  // namespace desktop
