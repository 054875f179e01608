/*
 * Settles which SDL renderer a window gets in two stages, since whether OpenGL runs on a GPU is
 * only certain once a context exists. Evidence gathered from the environment and the device nodes
 * can rule OpenGL out before it is loaded. If it passes, an OpenGL renderer is made and its
 * renderer string checked, and a software rasteriser is thrown away again. Each refusal leaves its
 * reason in a shared string, which ends up in the log line of the software fallback.
 */
#include "engine/sdl/sdl_renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The renderer string of the current OpenGL context; empty when it cannot be read.
std::string currentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned);
  // Needs a current context, which SDL_CreateRenderer leaves behind when it makes an OpenGL
  // renderer.
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

// SDL's OpenGL render driver (desktop OpenGL first, then OpenGL ES 2), or -1.
int openGlDriver() {
  int es2 = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (SDL_strcmp(info.name, "opengl") == 0) return i;
    // Only remembered, not returned, so that desktop OpenGL later in the list still wins.
    if (SDL_strcmp(info.name, "opengles2") == 0) es2 = i;
  }
  return es2;
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
  // Present through the window's own surface (shared memory under X11), never through a
  // streaming texture of an OpenGL renderer, which would load the rasteriser after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Matching is exact and case-sensitive: "Auto" is refused, and `out` then keeps its value.
bool parseRendererChoice(const std::string& name, RendererChoice& out) {
  if (name == "auto") {
    out = RendererChoice::Auto;
  } else if (name == "software") {
    out = RendererChoice::Software;
  } else if (name == "opengl") {
    out = RendererChoice::OpenGL;
  } else {
    return false;
  }
  return true;
}

RendererEvidence gatherRendererEvidence(const std::string& device_root) {
  RendererEvidence evidence;
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty and "0" count as not forced; any other value, even "false", counts as forced.
  evidence.software_forced =
      forced != nullptr && forced[0] != '\0' && std::strcmp(forced, "0") != 0;
#if defined(__linux__)
  // Every GPU driver on Linux has a device node: the DRM nodes, or the NVIDIA driver's own.
  std::error_code ec;
  bool found = std::filesystem::exists(device_root + "/nvidiactl", ec);
  // With the error code, a missing dri directory gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(device_root + "/dri", ec)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 tests for a prefix: "card0" and "renderD128" match, "by-path" does
    // not.
    found = found || name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0;
  }
  evidence.gpu_device = found;
#else
  (void)device_root;
#endif
  return evidence;
}

bool isSoftwareRasteriser(const std::string& gl_renderer) {
  const std::string name = lower(gl_renderer);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"}) {
    // An empty string matches nothing here, so a renderer whose name could not be read is kept.
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}

bool shouldTryOpenGl(RendererChoice choice, const RendererEvidence& evidence, std::string& reason) {
  switch (choice) {
    case RendererChoice::Software:
      reason = "as asked";
      return false;
    case RendererChoice::OpenGL:
      return true;
    case RendererChoice::Auto:
      break;
  }
  if (evidence.software_forced) {
    reason = "LIBGL_ALWAYS_SOFTWARE is set, so OpenGL would be a software rasteriser";
    return false;
  }
  if (!evidence.gpu_device) {
    reason = "no GPU device, so OpenGL would be a software rasteriser";
    return false;
  }
  return true;
}

bool shouldKeepOpenGl(RendererChoice choice, const std::string& gl_renderer, std::string& reason) {
  if (choice == RendererChoice::OpenGL || !isSoftwareRasteriser(gl_renderer)) return true;
  reason = "OpenGL here is the software rasteriser " + gl_renderer;
  return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice,
                                   const RendererEvidence& evidence, std::string& line) {
  std::string reason;
  if (shouldTryOpenGl(choice, evidence, reason)) {
    const int driver = openGlDriver();
    SDL_Renderer* gl = driver >= 0 ? SDL_CreateRenderer(window, driver, 0) : nullptr;
    if (gl == nullptr) {
      // SDL_GetError is read before further SDL calls can replace its message.
      reason = std::string("no OpenGL: ") + (driver >= 0 ? SDL_GetError() : "SDL has no driver");
    } else {
      const std::string name = currentGlRenderer();
      if (shouldKeepOpenGl(choice, name, reason)) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(gl, &info);
        line = std::string("renderer: ") + info.name + " (" + (name.empty() ? "?" : name) +
               (choice == RendererChoice::OpenGL ? ", as asked)" : ")");
        return gl;
      }
      // Must come before the fallback, because SDL refuses a second renderer on the same window.
      SDL_DestroyRenderer(gl);
    }
  }
  SDL_Renderer* software = softwareRenderer(window);
  // Every path to here has set `reason`. The line is written even if `software` is null, so
  // callers must test the pointer.
  line = "renderer: software (" + reason + ")";
  return software;
}

}  // namespace engine::sdl
