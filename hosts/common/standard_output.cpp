/*
 * Checks both the final flush and the stream's error flag, which still shows a write that failed
 * earlier.
 */
#include "hosts/common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hosts {

bool standardOutputWritten(const std::string& what) {
  const bool flushed = std::fflush(stdout) == 0;
  // Kept at once, before another library call can change errno.
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s could not be written: %s\n", what.c_str(),
               flushed ? "a write to standard output failed" : std::strerror(error));
  return false;
}

}  // namespace hosts
