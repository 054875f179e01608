#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Replaces `file` with `size` bytes so that it is either whole or as it was: the bytes go to
// a new temporary file beside it (made exclusively, never through a link or into a pipe),
// which is checked, synced and renamed over `file`. On any failure the temporary file is
// removed, `file` is left alone and `error` says why. Only a regular file (or nothing) at
// `file` is replaced: a device such as /dev/full, a folder, a pipe or a symbolic link there is
// refused.
bool replaceFileWhole(const std::string& file, const void* data, std::size_t size,
                      std::string& error);

}  // namespace engine
