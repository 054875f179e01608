#pragma once

namespace engine {

// Rebuilds the engine's graphics state for a new drawing surface, in the order the steps are
// listed: invalidate cached state, reload shaders, re-initialise primitives, reload textures,
// post "event_come_to_foreground", reset the director's default settings.
void invalidateGraphicsState();
void reloadDefaultShaders();
void initPrimitives();
void reloadAllTextures();
void resetDirectorDefaults();

// The notification emitters and other holders of graphics buffers rebuild on.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

}  // namespace engine
