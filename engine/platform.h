#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/image_header.h"

namespace engine {

class RenderList;

// The seams a backend supplies. The engine core calls these and nothing platform-specific.

// Reads what the engine needs of an image: its pixel size. Drawing backends also decode pixels.
// The size comes from the header first: an image larger than kMaxImageSide is TooLarge and
// is never decoded.
class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  // Size of the image file at `path`; Unreadable when the file is missing, not a regular file
  // or not a readable image.
  virtual ImageRead imageSize(const std::string& path, Size& out) = 0;
  // Size of an image held in memory (the bytes of an image file).
  virtual ImageRead imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) = 0;
};

// The steps of rebuilding graphics state for a new drawing surface, in the order they run.
enum class GraphicsStep {
  InvalidateState,
  ReloadShaders,
  InitPrimitives,
  ReloadTextures,
  ResetDefaults,
};
const char* graphicsStepName(GraphicsStep step);

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame. `window` is the drawing surface's size in pixels.
  virtual void render(const RenderList& list, Size window) = 0;
  virtual void rebuild(GraphicsStep step) = 0;
  // A scene has gone: whatever the renderer keeps for textures other than `in_use` (Texture
  // ids, sorted) may be released now. Nothing else draws them until a new scene asks again.
  virtual void releaseTexturesExcept(const std::vector<std::uint64_t>& /*in_use*/) {}
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void playEffect(const std::string& file) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
};

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // Pixel size of `text` set in `font` at `size` points.
  virtual Size measureText(const std::string& text, const std::string& font, float size) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void openUrl(const std::string& url) = 0;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const std::string& line) = 0;
};

// Optional listeners: hosts that record a trace use them.
class StoreObserver {
 public:
  virtual ~StoreObserver() = default;
  virtual void stored(const std::string& key, int value) = 0;
  // After every flush: `ok` is false when the store could not be written (the failure is
  // logged; the values stay in memory and the next flush tries again).
  virtual void flushed(bool ok) = 0;
};

class SceneObserver {
 public:
  virtual ~SceneObserver() = default;
  // `op` is "run" or "replace"; `name` the class name of the scene's layer.
  virtual void sceneChanged(const char* op, const std::string& name) = 0;
};

class NotificationObserver {
 public:
  virtual ~NotificationObserver() = default;
  virtual void posted(const std::string& name) = 0;
};

// Everything a host hands to the engine. Required seams must not be null; observers may be.
struct Platform {
  ImageLoader* images = nullptr;
  Renderer* renderer = nullptr;
  AudioDevice* audio = nullptr;
  FontMetrics* fonts = nullptr;
  UrlOpener* urls = nullptr;
  LogSink* log = nullptr;
  StoreObserver* store_observer = nullptr;
  SceneObserver* scene_observer = nullptr;
  NotificationObserver* notification_observer = nullptr;
};

}  // namespace engine
