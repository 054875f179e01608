#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace engine {

// One thing the game made the platform do, stamped with the director's virtual time.
struct Event {
  double t = 0;
  std::string type;     // "audio", "url", "log", "store", "graphics", "notification", "scene"
  std::string op;       // audio: playMusic, setMusicVolume, pauseMusic, resumeMusic, playEffect,
                        // pauseAllEffects, resumeAllEffects; store: set, flush; scene: run, replace
  std::string text;     // file, key, url, log line, step, notification or layer name
  double value = 0;     // volume, stored value
  bool loop = false;    // playMusic
  bool failed = false;  // store flush: the file could not be written
};

// The recording backend: draws nothing, reads real image sizes (PNG, JPEG and GIF headers),
// measures text with a fixed metric, and records every other call as an event.
class HeadlessBackend : public ImageLoader,
                        public Renderer,
                        public AudioDevice,
                        public FontMetrics,
                        public UrlOpener,
                        public LogSink,
                        public StoreObserver,
                        public SceneObserver,
                        public NotificationObserver {
 public:
  // Text metric: each character is 0.6 × size wide; the line is 1.2 × size high.
  static constexpr float kCharWidth = 0.6f;
  static constexpr float kLineHeight = 1.2f;

  Platform platform();

  const std::vector<Event>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Events of one type (and operation, when given).
  std::vector<Event> eventsOf(const std::string& type, const std::string& op = "") const;
  // Log lines, in order.
  std::vector<std::string> logLines() const;
  // Echo log lines to stderr as they arrive (the replay host does).
  void setEchoLog(bool echo) { echo_log_ = echo; }

  ImageRead imageSize(const std::string& path, Size& out) override;
  ImageRead imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) override;
  void render(const RenderList& list, Size window) override;
  void rebuild(GraphicsStep step) override;
  void playMusic(const std::string& file, bool loop) override;
  void setMusicVolume(float volume) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void playEffect(const std::string& file) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  Size measureText(const std::string& text, const std::string& font, float size) override;
  void openUrl(const std::string& url) override;
  void write(const std::string& line) override;
  void stored(const std::string& key, int value) override;
  void flushed(bool ok) override;
  void sceneChanged(const char* op, const std::string& name) override;
  void posted(const std::string& name) override;

 private:
  void record(const char* type, const char* op, std::string text = {}, double value = 0,
              bool loop = false);

  std::vector<Event> events_;
  bool echo_log_ = false;
};

}  // namespace engine
