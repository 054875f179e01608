#include "engine/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define HO_HAVE_POSIX_FILES 1
#endif

namespace engine {
namespace {

#ifdef HO_HAVE_POSIX_FILES
std::string reason(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// All of `size` bytes to `fd`; false with errno set when the write fails or stalls at zero.
bool writeAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new file beside `file` that nobody else has open: `file`.PID.N.tmp. Made exclusively and
// without following a link, so whatever is already at such a name is never written to.
int createTemporary(const std::string& file, std::string& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = file + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
    const int fd = ::open(tmp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename durable: POSIX keeps it in the folder's own data.
void syncFolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : file.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

}  // namespace

bool replaceFileWhole(const std::string& file, const void* data, std::size_t size,
                      std::string& error) {
#ifdef HO_HAVE_POSIX_FILES
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = "'" + file + "' is not a regular file";
    return false;
  }
  std::string tmp;
  const int fd = createTemporary(file, tmp);
  if (fd < 0) {
    error = reason("cannot create '" + tmp + "'");
    return false;
  }
  bool ok = writeAll(fd, static_cast<const char*>(data), size);
  if (!ok) error = reason("cannot write '" + tmp + "'");
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = reason("cannot sync '" + tmp + "'");
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = reason("cannot close '" + tmp + "'");
  }
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = reason("cannot rename '" + tmp + "' to '" + file + "'");
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolderOf(file);
  return true;
#else
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.flush();
    if (!out) {
      error = "cannot write '" + tmp + "'";
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot rename '" + tmp + "' to '" + file + "'";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
#endif
}

}  // namespace engine
