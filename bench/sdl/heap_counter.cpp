/*
 * Replaces the allocation functions with wrappers that forward to the C library's __libc_ entries
 * and keep a running total and its peak. Forwarding to those names matters, since calling malloc
 * from its own replacement would recurse. The counters are atomics because threads allocate
 * concurrently.
 */
#include "bench/sdl/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

// The C library's own allocator, which the functions below wrap.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void added(void* block) {
  if (block == nullptr) return;
  // The usable size can be read again from the block when it is freed, so additions and removals
  // cancel without a stored size.
  const std::size_t size = malloc_usable_size(block);
  const std::size_t now = in_use.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this thread stores its total or another
  // has stored one at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void removed(void* block) {
  if (block != nullptr) in_use.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  added(block);
  return block;
}

void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  added(block);
  return block;
}

void* realloc(void* block, std::size_t size) {
  // Read before the call, because the old block may be gone afterwards. Growing a block from 104
  // to 312 usable bytes subtracts 104 and adds 312.
  const std::size_t before = block != nullptr ? malloc_usable_size(block) : 0;
  void* moved = __libc_realloc(block, size);
  // Null with a size: the old block stays; null without one: it was freed.
  if (moved != nullptr || size == 0) in_use.fetch_sub(before, std::memory_order_relaxed);
  added(moved);
  return moved;
}

void free(void* block) {
  // Must come before the release, while the block's size can still be read.
  removed(block);
  __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
  void* block = __libc_memalign(alignment, size);
  added(block);
  return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // memalign already counts the block, so it is not added again here.
  void* block = memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(std::size_t size) {
  return memalign(4096, size);
}

}  // extern "C"

namespace bench_sdl {

std::size_t heapInUseBytes() {
  return in_use.load(std::memory_order_relaxed);
}

std::size_t heapPeakBytes() {
  return peak.load(std::memory_order_relaxed);
}

void resetHeapPeak() {
  peak.store(in_use.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace bench_sdl
