#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Decodes standard Base64 (A-Z a-z 0-9 + /). Whitespace anywhere is skipped, as property
// lists wrap their data lines. Trailing '=' padding is optional. Returns false, leaving `out`
// empty, on any other character, on data after the padding, or on a length that no encoder
// produces (a lone final character).
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace engine
