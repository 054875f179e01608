/*
 * Lets SDL read a regular file through a descriptor, on platforms that have unistd.h; elsewhere
 * opening reports a problem and gives null. openFileStream fills the SDL_RWops callbacks and hangs
 * a heap Stream on hidden.unknown.data1, where streamOf finds it again for each callback. Seeks
 * only move the position kept in Stream, reads pass it to pread, and streamClose ends the
 * descriptor, the Stream and the SDL_RWops together.
 */
#include "engine/sdl/sdl_file_stream.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define HO_HAVE_POSIX_FILES 1
#endif

#include "engine/asset_file.h"

namespace engine::sdl {

#ifdef HO_HAVE_POSIX_FILES
namespace {

struct Stream {
  int fd = -1;
  std::uint64_t size = 0;  // as the file was opened
  std::uint64_t position = 0;
  // Set by streamRead and never cleared. It is the one field made for a look from another thread
  // during a read; relaxed order is enough because no other data is published through it.
  std::atomic<bool> cut_short{false};
};

Stream& streamOf(SDL_RWops* context) {
  return *static_cast<Stream*>(context->hidden.unknown.data1);
}

Sint64 SDLCALL streamSize(SDL_RWops* context) {
  return static_cast<Sint64>(streamOf(context).size);
}

Sint64 SDLCALL streamSeek(SDL_RWops* context, Sint64 offset, int whence) {
  Stream& stream = streamOf(context);
  const auto size = static_cast<Sint64>(stream.size);
  Sint64 to = offset;
  if (whence == RW_SEEK_CUR) {
    to += static_cast<Sint64>(stream.position);
  } else if (whence == RW_SEEK_END) {
    to += size;
  } else if (whence != RW_SEEK_SET) {
    return SDL_SetError("unknown seek origin %d", whence);
  }
  // Clamping keeps position <= size, so the subtraction in streamRead cannot wrap. In a 100-byte
  // file at 90, a seek of +20 from the current position lands on 100, and -200 lands on 0.
  stream.position = static_cast<std::uint64_t>(to < 0 ? 0 : to > size ? size : to);
  return static_cast<Sint64>(stream.position);
}

size_t SDLCALL streamRead(SDL_RWops* context, void* into, size_t size, size_t count) {
  Stream& stream = streamOf(context);
  // The zero test comes first because the overflow test divides by size.
  if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  const std::uint64_t left = stream.size - stream.position;
  const std::size_t wanted = size * count < left ? size * count : static_cast<std::size_t>(left);
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(stream.fd, static_cast<char*>(into) + done, wanted - done,
                              static_cast<off_t>(stream.position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SDL_SetError("cannot be read: %s", std::strerror(errno));
    // wanted never reaches past the size at opening, so an end of file here means the file has
    // shrunk since.
    if (n == 0) stream.cut_short.store(true, std::memory_order_relaxed);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  stream.position += done;
  // Only whole items are counted, though the position moves by every byte: 10 bytes read as items
  // of 4 return 2 and advance 10.
  return done / size;
}

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("the stream is read-only");
  return 0;
}

int SDLCALL streamClose(SDL_RWops* context) {
  if (context == nullptr) return 0;
  Stream* stream = &streamOf(context);
  ::close(stream->fd);
  delete stream;
  SDL_FreeRW(context);
  return 0;
}

}  // namespace
#endif

SDL_RWops* openFileStream(const std::string& path, std::size_t max_bytes, std::string& problem) {
#ifdef HO_HAVE_POSIX_FILES
  std::uint64_t size = 0;
  const int fd = openRegularFile(path, size, problem);
  if (fd < 0) return nullptr;
  if (size > max_bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "is larger than %zu bytes", max_bytes);
    problem = text;
    ::close(fd);
    return nullptr;
  }
  SDL_RWops* context = SDL_AllocRW();
  if (context == nullptr) {
    problem = SDL_GetError();
    ::close(fd);
    return nullptr;
  }
  context->size = streamSize;
  context->seek = streamSeek;
  context->read = streamRead;
  context->write = streamWrite;
  context->close = streamClose;
  context->type = SDL_RWOPS_UNKNOWN;
  // From here streamClose owns the descriptor; the failure paths above must close it themselves.
  context->hidden.unknown.data1 = new Stream{fd, size};
  return context;
#else
  (void)max_bytes;
  problem = "cannot be streamed: no file descriptors here";
  return nullptr;
#endif
}

bool fileStreamCutShort(SDL_RWops* stream) {
#ifdef HO_HAVE_POSIX_FILES
  return streamOf(stream).cut_short.load(std::memory_order_relaxed);
#else
  (void)stream;
  return false;
#endif
}

}  // namespace engine::sdl
