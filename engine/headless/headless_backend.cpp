/*
 * Stands in for the whole platform by logging calls in place of performing them. The engine
 * reaches one object through the interface pointers that platform() hands out; the audio, URL,
 * log, store, scene, notification and graphics-rebuild callbacks go through record(), which
 * appends to one list in call order. Image sizes and text measurements are answered directly and
 * leave no event.
 */
#include "engine/headless/headless_backend.h"

#include <cstdio>

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"

namespace engine {

// The pointers all refer to this object and own nothing, so the backend must outlive whatever uses
// the returned Platform.
Platform HeadlessBackend::platform() {
  Platform p;
  p.images = this;
  p.renderer = this;
  p.audio = this;
  p.fonts = this;
  p.urls = this;
  p.log = this;
  p.store_observer = this;
  p.scene_observer = this;
  p.notification_observer = this;
  return p;
}

void HeadlessBackend::record(const char* type, const char* op, std::string text, double value,
                             bool loop) {
  Event e;
  // The director is asked for the time only once an engine is installed; events before that are
  // stamped 0.
  e.t = installed() ? director().time() : 0;
  e.type = type;
  e.op = op;
  e.text = std::move(text);
  e.value = value;
  e.loop = loop;
  events_.push_back(std::move(e));
}

// Returns copies, which stay valid after clearEvents() or further recording.
std::vector<Event> HeadlessBackend::eventsOf(const std::string& type, const std::string& op) const {
  std::vector<Event> out;
  for (const Event& e : events_) {
    if (e.type == type && (op.empty() || e.op == op)) out.push_back(e);
  }
  return out;
}

std::vector<std::string> HeadlessBackend::logLines() const {
  std::vector<std::string> out;
  for (const Event& e : events_) {
    if (e.type == "log") out.push_back(e.text);
  }
  return out;
}

ImageRead HeadlessBackend::imageSize(const std::string& path, Size& out) {
  std::vector<std::uint8_t> head;
  std::string problem;
  // The reason in `problem` is dropped: callers see only Unreadable.
  if (!readRegularFileHead(path, kImageHeaderBytes, head, problem)) return ImageRead::Unreadable;
  return readImageHeader(head, out);
}

ImageRead HeadlessBackend::imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) {
  return readImageHeader(bytes, out);
}

// Nothing is drawn: the tests and the replay host read the scene graph itself.
void HeadlessBackend::render(const RenderList&, Size) {}

void HeadlessBackend::rebuild(GraphicsStep step) {
  record("graphics", "rebuild", graphicsStepName(step));
}

void HeadlessBackend::playMusic(const std::string& file, bool loop) {
  record("audio", "playMusic", file, 0, loop);
}
void HeadlessBackend::setMusicVolume(float volume) {
  // The float widens to double, so 0.7f is stored as about 0.69999999 and does not equal 0.7.
  record("audio", "setMusicVolume", "", volume);
}
void HeadlessBackend::pauseMusic() {
  record("audio", "pauseMusic");
}
void HeadlessBackend::resumeMusic() {
  record("audio", "resumeMusic");
}
void HeadlessBackend::playEffect(const std::string& file) {
  record("audio", "playEffect", file);
}
void HeadlessBackend::pauseAllEffects() {
  record("audio", "pauseAllEffects");
}
void HeadlessBackend::resumeAllEffects() {
  record("audio", "resumeAllEffects");
}

Size HeadlessBackend::measureText(const std::string& text, const std::string&, float size) {
  // Width counts bytes, and newlines add no height: 5 bytes at size 20 give 60 by 24.
  return {static_cast<float>(text.size()) * size * kCharWidth, size * kLineHeight};
}

void HeadlessBackend::openUrl(const std::string& url) {
  record("url", "open", url);
}

void HeadlessBackend::write(const std::string& line) {
  record("log", "line", line);
  if (echo_log_) std::fprintf(stderr, "%s\n", line.c_str());
}

void HeadlessBackend::stored(const std::string& key, int value) {
  record("store", "set", key, value);
}
void HeadlessBackend::flushed(bool ok) {
  record("store", "flush");
  // record() has just appended the flush event, so back() is that event; nothing may be recorded
  // between the two lines.
  events_.back().failed = !ok;
}

void HeadlessBackend::sceneChanged(const char* op, const std::string& name) {
  record("scene", op, name);
}

void HeadlessBackend::posted(const std::string& name) {
  record("notification", "post", name);
}

}  // namespace engine
