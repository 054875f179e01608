#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/platform.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/sdl_renderer_choice.h"

namespace engine::sdl {

// Every seam the engine needs, on SDL2: drawing to a window or to an offscreen XRGB8888
// surface (no display needed), images, fonts, sound, log lines to stderr, and open-URL
// requests, which the desktop stand-in of the platform logs instead of opening a browser.
class SdlBackend : public UrlOpener, public LogSink {
 public:
  enum class Target { Window, Offscreen };
  struct Options {
    Target target = Target::Offscreen;
    Size size{1024, 768};
    std::string asset_root;
    std::string title = "Hidden Objects";
    bool audio = true;
    RendererChoice renderer = RendererChoice::Auto;  // a window's renderer
    bool resizable = false;                          // a window the user can resize
    // Effects decoded as soon as the device is open, so that a first tap sounds at once.
    std::vector<std::string> effects;
    AudioMixing mixing;
  };

  // Decoded images and textures are large blocks that live a few seconds. The C library's
  // allocator raises the size it serves from its own heap each time such a block is freed,
  // and then keeps later ones in a heap that does not shrink: a process of this game holds
  // every picture it ever decoded at once. A host calls this first thing, so that every
  // large block is its own mapping, returned to the system when freed.
  static void returnLargeBlocksToTheSystem();

  // Null, with `error` set, when SDL cannot give the drawing target.
  static std::unique_ptr<SdlBackend> create(const Options& options, std::string& error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Platform platform();

  SDL_Window* window() const { return window_; }
  // The offscreen surface (null for a window).
  SDL_Surface* surface() const { return surface_; }
  // The drawing size in pixels.
  Size drawableSize() const;
  // For a window: which renderer was chosen and why, as one log line.
  const std::string& rendererLine() const { return renderer_line_; }
  // Writes the last drawn frame as a PNG file, whole or not at all (savePngFile).
  bool savePng(const std::string& file, std::string& error);

  SdlImageLoader& images() { return images_; }
  SdlRenderer& renderer() { return *renderer_; }
  SdlAudio& audio() { return audio_; }
  FontMap& fonts() { return fonts_; }
  SdlFontMetrics& fontMetrics() { return metrics_; }

  void openUrl(const std::string& url) override;
  void write(const std::string& line) override;

 private:
  explicit SdlBackend(const Options& options);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_renderer_ = nullptr;
  bool video_ = false;
  std::string renderer_line_;
  SdlImageLoader images_;
  FontMap fonts_;
  SdlFontMetrics metrics_;
  SdlAudio audio_;
  std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine::sdl
