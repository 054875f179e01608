#pragma once

#include <cstddef>

namespace bench_sdl {

// The program's heap as the C allocator sees it (every malloc, C++ new and the libraries'
// own allocations alike), counted by the usable size of each block. Linked into a benchmark
// program, it replaces the allocator's entry points for the whole process.
std::size_t heapInUseBytes();
// The most the heap held at once since the program started or the last reset.
std::size_t heapPeakBytes();
// Starts the peak again from what is in use now.
void resetHeapPeak();

}  // namespace bench_sdl
