#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// The font map's text: one `Font Name = file` a line (blank lines, lines starting with '#' and
// lines without '=' or with an empty side are skipped; spaces around both sides are dropped).
// A relative file is taken inside `asset_root`. Returns each name's files in file order.
std::map<std::string, std::vector<std::string>> parseFontMap(std::string_view text,
                                                             const std::string& asset_root);

}  // namespace engine::sdl
