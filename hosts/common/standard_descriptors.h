#pragma once

namespace hosts {

// Opens /dev/null on each of standard input, output and error that the process was started
// without (`>&-`, `2>&-`). A host calls it first, before it opens any file: otherwise the
// lowest free descriptor goes to the next file opened (the store's lock, the store itself),
// and whatever is meant for standard output or error is written into that file.
void openMissingStandardDescriptors();

}  // namespace hosts
