#pragma once

#include <cstddef>

namespace engine::sdl {

// Keeps a read-only file mapping harmless when its file is cut short on disk (a pack updated
// while the game runs, a copy broken off): a read of a page past the file's new end raises
// SIGBUS, which would end the process. A read of a guarded mapping instead turns the whole
// mapping into zeros (anonymous pages in the same place) and goes on, and the mapping is
// marked cut short for its owner to notice and stop using. A SIGBUS anywhere else goes to
// the handler that was there before, or ends the process as ever.

// Guards the mapping of `size` bytes at `begin` (page-aligned, as mmap gives it); the guard's
// number, or -1 when no more mappings can be guarded (or not here: the system maps no files).
int guardMapping(const void* begin, std::size_t size);
// Stops guarding, before the mapping is unmapped.
void unguardMapping(int guard);
// True once a read past the end of the guarded file has turned the mapping into zeros.
bool mappingCutShort(int guard);

}  // namespace engine::sdl
