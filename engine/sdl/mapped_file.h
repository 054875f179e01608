#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// A file's bytes, read-only: the file mapped where the system can, so that its pages come
// from the page cache, shared and reclaimable instead of copied into the heap (a font face
// is megabytes, most of it glyphs the game never sets); otherwise, or when mapping fails,
// read into memory. Only a regular, non-empty file within the limit is mapped; anything
// else is left to the reader, which says what is wrong with it. A mapping is guarded
// (mapping_guard.h): should the file be cut short on disk while it is held, its bytes read
// as zeros from then on, `cutShort` turns true, and the process lives on.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { reset(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Holds the bytes of `file` (at most `max_bytes`) instead of what it held; false with
  // `problem` set, holding nothing, when the file cannot be read.
  bool load(const std::string& file, std::size_t max_bytes, std::string& problem);
  // Lets the bytes go.
  void reset();

  const std::uint8_t* data() const;
  std::size_t size() const;
  bool mapped() const { return mapped_ != nullptr; }
  // True once the mapped file was found cut short on disk: every byte now reads 0.
  bool cutShort() const;

 private:
  bool map(const std::string& file, std::size_t max_bytes);

  void* mapped_ = nullptr;
  std::size_t mapped_size_ = 0;
  int guard_ = -1;
  std::vector<std::uint8_t> copy_;
};

}  // namespace engine::sdl
