#pragma once

#include <string>

namespace engine {

// Resolves an asset name against the asset root. Refuses (returns false, logs one line) an
// empty name, a name holding a NUL byte, an absolute path or any `..` component, so that no
// name can reach outside.
bool resolveAssetPath(const std::string& root, const std::string& name, std::string& out);

}  // namespace engine
