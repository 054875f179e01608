#pragma once

#include <string>

namespace assetgen {

// The three particle description files, as XML property lists of the common emitter format.
std::string backgroundParticles();  // bg_particle.plist: slow drifting sparkles from the top
std::string findBurst();            // small_obj.plist: a short golden burst at the bar icon
std::string hintMarker();           // hint_position.plist: a glowing marker that keeps emitting

// Name of the particle image all three files use.
inline constexpr const char* kParticleTexture = "particle.png";

}  // namespace assetgen
