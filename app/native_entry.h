#pragma once

// The module's two front doors, called by the platform's application layer (or a host that
// stands in for it). Both run on the engine's thread except the module-load entry, which runs
// once on the thread that loads the module, before any other entry.

// The platform native-interface version the module asks for.
inline constexpr int kNativeInterfaceVersion = 0x10004;

// Keeps the platform runtime's handle and returns kNativeInterfaceVersion.
int hoModuleLoad(void* runtime);

// The handle kept by hoModuleLoad (null before it ran).
void* hoRuntimeHandle();

// Called each time the drawing surface is created, with its size in pixels. The first call
// sets the window size, creates the one GameApp and runs it; a later call only rebuilds the
// engine's graphics state. The engine must be installed first.
void hoNativeInit(int width, int height);
