/*
 * Encodes a surface as PNG into a byte vector through a write-only SDL_RWops, whose callbacks
 * reach the caller's vector by hidden.unknown.data1. savePngFile passes the bytes to
 * replaceFileWhole only after encoding has succeeded, so an encoding failure never touches the
 * target.
 */
#include "engine/sdl/sdl_png_file.h"

#include <SDL_image.h>

#include "engine/whole_file.h"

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
// Writes only append, so the position is always the end, and a zero offset from RW_SEEK_CUR or
// RW_SEEK_END gets the same answer.
Sint64 SDLCALL sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only telling the position is supported; the encoder writes straight through.
  if (offset == 0 && whence != RW_SEEK_SET) return static_cast<Sint64>(sink(rw).size());
  return SDL_SetError("a PNG in memory cannot seek");
}
// Frees the SDL_RWops alone; the vector belongs to the caller of encodePng.
int SDLCALL sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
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
  // The final 1 makes SDL_image close rw, through sinkClose, so nothing below may use or free it.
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
  std::vector<std::uint8_t> png;
  if (!encodePng(surface, png, error)) return false;
  return replaceFileWhole(file, png.data(), png.size(), error);
}

}  // namespace engine::sdl
