#pragma once

#include <cstddef>

namespace engine::sdl {

// Bounds the memory a decoder may ask SDL for, before it is allocated. While a limit lives,
// every SDL allocation on its thread (SDL_malloc, SDL_calloc, SDL_realloc: SDL_image's pixel
// buffers among them) larger than `max_bytes` fails as if memory had run out, and is counted.
// Other threads are not affected. The first limit puts a thin layer over SDL's allocator that
// forwards to the allocator found there, so memory allocated before or after is freed as
// always.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t max_bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

  // How many allocations were refused while this limit lived.
  std::size_t refused() const;

 private:
  std::size_t saved_max_;
  std::size_t saved_refused_;
};

}  // namespace engine::sdl
