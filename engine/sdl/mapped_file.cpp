/*
 * Holds one file's bytes either as a guarded memory mapping or as a heap copy. Loading tries the
 * mapping first and falls back to reading; whether mapped_ is null decides which of the two the
 * accessors use.
 */
#include "engine/sdl/mapped_file.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define HO_MAP_FILES 1
#endif

#include "engine/asset_file.h"
#include "engine/sdl/mapping_guard.h"

namespace engine::sdl {

bool MappedFile::load(const std::string& file, std::size_t max_bytes, std::string& problem) {
  reset();
  if (map(file, max_bytes)) return true;
  // A failed mapping sets no problem text; the reader makes its own attempt and reports.
  return readRegularFile(file, max_bytes, copy_, problem);
}

void MappedFile::reset() {
#ifdef HO_MAP_FILES
  // The guard goes first: the address range may be reused after munmap, and a live guard would
  // then claim faults that belong to another mapping.
  unguardMapping(guard_);
  if (mapped_ != nullptr) ::munmap(mapped_, mapped_size_);
#endif
  guard_ = -1;
  mapped_ = nullptr;
  mapped_size_ = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<std::uint8_t>().swap(copy_);
}

const std::uint8_t* MappedFile::data() const {
  return mapped_ != nullptr ? static_cast<const std::uint8_t*>(mapped_) : copy_.data();
}

std::size_t MappedFile::size() const {
  return mapped_ != nullptr ? mapped_size_ : copy_.size();
}

bool MappedFile::cutShort() const {
  return mappingCutShort(guard_);
}

bool MappedFile::map(const std::string& file, std::size_t max_bytes) {
#ifdef HO_MAP_FILES
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; fstat then turns it away as
  // not regular.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  void* mapped = MAP_FAILED;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uint64_t>(info.st_size) <= max_bytes)
    mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return false;
  const auto size = static_cast<std::size_t>(info.st_size);
  // Unguarded, a file cut short would end the process: then it is read instead.
  guard_ = guardMapping(mapped, size);
  if (guard_ < 0) {
    ::munmap(mapped, size);
    return false;
  }
  mapped_ = mapped;
  mapped_size_ = size;
  return true;
#else
  (void)file;
  (void)max_bytes;
  return false;
#endif
}

}  // namespace engine::sdl
