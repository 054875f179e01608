#include "engine/asset_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define HO_HAVE_POSIX_FILES 1
#endif

namespace engine {
namespace {

std::string tooLarge(std::size_t max_bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "is larger than %zu bytes", max_bytes);
  return text;
}

// Reads into any byte container. With `whole`, a file longer than `max_bytes` is refused;
// otherwise the first `max_bytes` are kept. The file is opened without blocking and checked
// on the open descriptor, so nothing can swap a pipe in between the check and the read.
template <typename Bytes>
bool readInto(const std::string& path, std::size_t max_bytes, bool whole, FileLinks links,
              Bytes& out, std::string& problem) {
  out.clear();
#ifdef HO_HAVE_POSIX_FILES
  std::uint64_t size = 0;
  const int fd = openRegularFile(path, size, problem, links);
  if (fd < 0) return false;
  // One byte past the limit tells a file that is too long from one that fits exactly.
  const std::size_t wanted = whole ? max_bytes + 1 : max_bytes;
  out.resize(size < wanted ? static_cast<std::size_t>(size) : wanted);
  const auto readFailed = [&] {
    problem = std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    out.clear();
    return false;
  };
  std::size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      if (done >= wanted) break;
      // All that fstat reported is read: a small read on the side tells the end of the file
      // from a file that grew since, so that a file read to its end keeps a buffer of its
      // own size rather than one grown for more.
      char probe[4096];
      const std::size_t room = std::min(sizeof probe, wanted - done);
      const ssize_t more = ::read(fd, probe, room);
      if (more < 0 && errno == EINTR) continue;
      if (more < 0) return readFailed();
      if (more == 0) break;
      // The file grew since fstat (or reported no size): read on in steps.
      const std::size_t step = 64 * 1024;
      out.resize(wanted - done < step ? wanted : done + step);
      std::memcpy(reinterpret_cast<char*>(out.data()) + done, probe,
                  static_cast<std::size_t>(more));
      done += static_cast<std::size_t>(more);
      continue;
    }
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return readFailed();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(done);
#else
  std::error_code ec;
  const auto status = links == FileLinks::Refuse ? std::filesystem::symlink_status(path, ec)
                                                 : std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    problem = "does not exist";
    return false;
  }
  if (ec || status.type() != std::filesystem::file_type::regular) {
    problem = "is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot be opened";
    return false;
  }
  const std::size_t wanted = whole ? max_bytes + 1 : max_bytes;
  out.resize(wanted);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(wanted));
  if (in.bad()) {
    problem = "cannot be read";
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(in.gcount()));
#endif
  if (whole && out.size() > max_bytes) {
    problem = tooLarge(max_bytes);
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

int openRegularFile(const std::string& path, std::uint64_t& size, std::string& problem,
                    FileLinks links) {
  size = 0;
#ifdef HO_HAVE_POSIX_FILES
  const int no_follow = links == FileLinks::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | no_follow);
  if (fd < 0) {
    if (errno == ENOENT) {
      problem = "does not exist";
    } else if (errno == ELOOP && no_follow != 0) {
      problem = "is a symbolic link";
    } else {
      problem = std::string("cannot be opened: ") + std::strerror(errno);
    }
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = "is not a regular file";
    return -1;
  }
  size = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);
  return fd;
#else
  (void)path;
  (void)links;
  problem = "cannot be opened: no file descriptors here";
  return -1;
#endif
}

bool isRegularFile(const std::string& path, std::string& problem) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    problem = "does not exist";
    return false;
  }
  if (ec) {
    problem = "cannot be examined: " + ec.message();
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    problem = "is not a regular file";
    return false;
  }
  return true;
}

bool readRegularFile(const std::string& path, std::size_t max_bytes, std::string& out,
                     std::string& problem, FileLinks links) {
  return readInto(path, max_bytes, true, links, out, problem);
}

bool readRegularFile(const std::string& path, std::size_t max_bytes, std::vector<std::uint8_t>& out,
                     std::string& problem) {
  return readInto(path, max_bytes, true, FileLinks::Follow, out, problem);
}

bool readRegularFileHead(const std::string& path, std::size_t max_bytes,
                         std::vector<std::uint8_t>& out, std::string& problem) {
  return readInto(path, max_bytes, false, FileLinks::Follow, out, problem);
}

}  // namespace engine
