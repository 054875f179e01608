#include "engine/sdl/sdl_png_file.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::sdl {
namespace {

// SDL_RWops that appends every write to a byte vector (hidden.unknown.data1).
std::vector<std::uint8_t>& sink(SDL_RWops* rw) {
  return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
}
size_t SDLCALL appendBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  sink(rw).insert(sink(rw).end(), bytes, bytes + size * count);
  return count;
}
Sint64 SDLCALL sinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(sink(rw).size());
}
Sint64 SDLCALL sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only telling the position is supported; the encoder writes straight through.
  if (offset == 0 && whence != RW_SEEK_SET) return static_cast<Sint64>(sink(rw).size());
  return SDL_SetError("a PNG in memory cannot seek");
}
int SDLCALL sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// All of `bytes` to `fd`; false with errno set when the write fails or stalls at zero bytes.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new file beside `file` that nobody else has open: `file`.PID.N.tmp.
int createTemporary(const std::string& file, std::string& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = file + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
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

}  // namespace

bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    error = SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = sinkSize;
  rw->seek = sinkSeek;
  rw->read = nullptr;
  rw->write = appendBytes;
  rw->close = sinkClose;
  rw->hidden.unknown.data1 = &out;
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    error = IMG_GetError();
    return false;
  }
  if (out.empty()) {
    error = "the PNG encoder wrote nothing";
    return false;
  }
  return true;
}

bool savePngFile(SDL_Surface* surface, const std::string& file, std::string& error) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = "'" + file + "' is not a regular file";
    return false;
  }
  std::vector<std::uint8_t> png;
  if (!encodePng(surface, png, error)) return false;
  std::string tmp;
  const int fd = createTemporary(file, tmp);
  if (fd < 0) {
    error = reason(("cannot create '" + tmp + "'").c_str());
    return false;
  }
  bool ok = writeAll(fd, png);
  if (!ok) error = reason(("cannot write '" + tmp + "'").c_str());
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = reason(("cannot sync '" + tmp + "'").c_str());
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = reason(("cannot close '" + tmp + "'").c_str());
  }
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = reason(("cannot rename '" + tmp + "' to '" + file + "'").c_str());
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolderOf(file);
  return true;
}

}  // namespace engine::sdl
