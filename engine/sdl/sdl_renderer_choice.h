#pragma once

#include <SDL.h>

#include <string>

namespace engine::sdl {

// Which SDL renderer draws a window. Auto takes OpenGL only when it is likely to be a GPU's:
// a software rasteriser redrawing through OpenGL costs many threads, a lot of memory and
// more CPU than SDL's own software renderer presenting through the window's surface.
enum class RendererChoice { Auto, Software, OpenGL };

// "auto", "software" or "opengl"; false for anything else.
bool parseRendererChoice(const std::string& name, RendererChoice& out);

// What is known before any OpenGL is loaded.
struct RendererEvidence {
  bool software_forced = false;  // the environment asks Mesa for its software rasteriser
  bool gpu_device = true;        // a GPU device node exists (assumed where it cannot be told)
};
RendererEvidence gatherRendererEvidence(const std::string& device_root = "/dev");

// True for the renderer strings of OpenGL implemented on the CPU (llvmpipe, softpipe,
// swrast and the like).
bool isSoftwareRasteriser(const std::string& gl_renderer);

// The two steps of the choice. First, whether OpenGL is worth trying; when not, `reason`
// says why the software renderer was taken.
bool shouldTryOpenGl(RendererChoice choice, const RendererEvidence& evidence, std::string& reason);
// Then, with the OpenGL renderer made, whether to keep it (`reason` set when not).
bool shouldKeepOpenGl(RendererChoice choice, const std::string& gl_renderer, std::string& reason);

// Makes the window's renderer as chosen, falling back to the software renderer when OpenGL
// cannot be had. `line` is the one log line that says what was chosen and why. Null only
// when no renderer at all can be made (SDL's error is set). The window should carry
// SDL_WINDOW_OPENGL when `shouldTryOpenGl` says yes, so that SDL need not recreate it.
SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice,
                                   const RendererEvidence& evidence, std::string& line);

}  // namespace engine::sdl
