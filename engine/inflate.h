#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decompressor for DEFLATE data (stored, fixed-Huffman and dynamic-Huffman blocks) and the
// two wrappers around it, gzip and zlib. Every read is bounds-checked and every code table is
// validated, so damaged input is refused with a reason instead of being trusted; output
// beyond `max_output` bytes is refused too, so a small file cannot expand without limit.

// The CRC-32 of gzip trailers (the reflected 0xEDB88320 polynomial).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

// Inflates one raw DEFLATE stream from the start of `in`, appending to `out`. On success
// `consumed` (when given) is the number of input bytes the stream used, rounded up to a byte.
bool inflateRaw(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                std::size_t max_output, std::string& error, std::size_t* consumed = nullptr);

// Inflates gzip (one member or several in a row; header flags honoured, CRC-32 and length
// checked), zlib (header and Adler-32 checked) or, when neither header is present, raw DEFLATE.
bool decompress(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                std::size_t max_output, std::string& error);

}  // namespace engine
