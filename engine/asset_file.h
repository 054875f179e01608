#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reading the files an asset folder (or the store) hands the engine: only regular files are
// read, so a named pipe, a device such as /dev/zero or a folder never blocks or floods the
// game, and never more than a stated number of bytes. Failures are values with a reason
// ("is not a regular file", "is larger than N bytes", ...) for the caller's one log line.

// True when `path` names a regular file (after following symbolic links). Readers that hand
// the path to a library that opens it itself (fonts, streamed music) check with this first.
bool isRegularFile(const std::string& path, std::string& problem);

// Whether a symbolic link at the path itself is followed to the file it names, or refused
// ("is a symbolic link"); the store's side files are never read through one.
enum class FileLinks : std::uint8_t { Follow, Refuse };

// The whole file, refused when it holds more than `max_bytes`.
bool readRegularFile(const std::string& path, std::size_t max_bytes, std::string& out,
                     std::string& problem, FileLinks links = FileLinks::Follow);
bool readRegularFile(const std::string& path, std::size_t max_bytes, std::vector<std::uint8_t>& out,
                     std::string& problem);

// At most the first `max_bytes` of the file (headers); a longer file is not an error.
bool readRegularFileHead(const std::string& path, std::size_t max_bytes,
                         std::vector<std::uint8_t>& out, std::string& problem);

// The file opened for reading as the readers above open it, for a reader that takes its
// bytes a little at a time: a descriptor (the caller closes it) and the size the file has
// now, or -1 with `problem` set. Also -1 where the system has no file descriptors.
int openRegularFile(const std::string& path, std::uint64_t& size, std::string& problem,
                    FileLinks links = FileLinks::Follow);

}  // namespace engine
