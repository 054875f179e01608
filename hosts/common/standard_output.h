#pragma once

#include <string>

namespace hosts {

// Flushes standard output and says whether everything written to it arrived. When it did not
// (a full disk, a closed pipe, a device that refuses writes), one line on stderr says so:
// "<what> could not be written: <reason>". A host's output is what its run is for, so the
// caller then ends with a failing status.
bool standardOutputWritten(const std::string& what);

}  // namespace hosts
