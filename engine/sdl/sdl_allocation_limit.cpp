/*
 * Puts a size check in front of SDL's allocation functions. The limit and the refusal count are
 * thread-local, and each AllocationLimit saves the outer values and restores them, so limits nest
 * and must end in reverse order on the thread that made them.
 */
#include "engine/sdl/sdl_allocation_limit.h"

#include <SDL.h>

#include <limits>
#include <mutex>

namespace engine::sdl {
namespace {

// The allocator found when the layer went in.
SDL_malloc_func g_malloc = nullptr;
SDL_calloc_func g_calloc = nullptr;
SDL_realloc_func g_realloc = nullptr;
SDL_free_func g_free = nullptr;

thread_local std::size_t t_max_bytes = std::numeric_limits<std::size_t>::max();
thread_local std::size_t t_refused = 0;

bool allowed(std::size_t bytes) {
  if (bytes <= t_max_bytes) return true;
  ++t_refused;
  return false;
}

void* SDLCALL limitedMalloc(size_t size) {
  return allowed(size) ? g_malloc(size) : nullptr;
}
void* SDLCALL limitedCalloc(size_t count, size_t size) {
  // Division finds the overflow before multiplying; a wrapped product could look small enough to
  // pass.
  const bool overflows = size != 0 && count > std::numeric_limits<std::size_t>::max() / size;
  const std::size_t bytes = overflows ? std::numeric_limits<std::size_t>::max() : count * size;
  return allowed(bytes) ? g_calloc(count, size) : nullptr;
}
void* SDLCALL limitedRealloc(void* memory, size_t size) {
  return allowed(size) ? g_realloc(memory, size) : nullptr;  // a refusal keeps `memory`
}

void installLayer() {
  static std::once_flag once;
  // Must run only once: a second pass would fetch limitedMalloc as the allocator to forward to,
  // and it would call itself endlessly.
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
    // The free function stays the one found: blocks from before and after are alike.
    SDL_SetMemoryFunctions(limitedMalloc, limitedCalloc, limitedRealloc, g_free);
  });
}

}  // namespace

AllocationLimit::AllocationLimit(std::size_t max_bytes)
    : saved_max_(t_max_bytes), saved_refused_(t_refused) {
  installLayer();
  // An inner limit can only tighten: 16 MB inside 4 MB stays at 4 MB.
  t_max_bytes = max_bytes < saved_max_ ? max_bytes : saved_max_;
  t_refused = 0;
}

AllocationLimit::~AllocationLimit() {
  t_max_bytes = saved_max_;
  // Refusals in an inner limit also count for the outer one.
  t_refused += saved_refused_;
}

std::size_t AllocationLimit::refused() const {
  return t_refused;
}

}  // namespace engine::sdl
