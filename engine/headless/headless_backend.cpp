#include "engine/headless/headless_backend.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"

namespace engine {
namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t i) {
  return (std::uint32_t{b[i]} << 24) | (std::uint32_t{b[i + 1]} << 16) |
         (std::uint32_t{b[i + 2]} << 8) | std::uint32_t{b[i + 3]};
}
unsigned be16(const std::vector<std::uint8_t>& b, std::size_t i) {
  return (unsigned{b[i]} << 8) | unsigned{b[i + 1]};
}

bool readJpegSize(const std::vector<std::uint8_t>& b, Size& out) {
  std::size_t i = 2;
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) return false;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const unsigned length = be16(b, i + 2);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      out = {static_cast<float>(be16(b, i + 7)), static_cast<float>(be16(b, i + 5))};
      return out.width > 0 && out.height > 0;
    }
    if (length < 2) return false;
    i += 2 + length;
  }
  return false;
}

}  // namespace

bool readImageSize(const std::vector<std::uint8_t>& b, Size& out) {
  static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), b.begin()) && b[12] == 'I' &&
      b[13] == 'H' && b[14] == 'D' && b[15] == 'R') {
    const std::uint32_t w = be32(b, 16);
    const std::uint32_t h = be32(b, 20);
    if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
  }
  if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    out = {static_cast<float>(b[6] | (b[7] << 8)), static_cast<float>(b[8] | (b[9] << 8))};
    return out.width > 0 && out.height > 0;
  }
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return readJpegSize(b, out);
  return false;
}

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
  e.t = installed() ? director().time() : 0;
  e.type = type;
  e.op = op;
  e.text = std::move(text);
  e.value = value;
  e.loop = loop;
  events_.push_back(std::move(e));
}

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

bool HeadlessBackend::imageSize(const std::string& path, Size& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Headers sit near the start; JPEG frames may follow metadata, so read a generous prefix.
  std::vector<std::uint8_t> bytes(256 * 1024);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return readImageSize(bytes, out);
}

bool HeadlessBackend::imageSizeFromMemory(const std::vector<std::uint8_t>& bytes, Size& out) {
  return readImageSize(bytes, out);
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
void HeadlessBackend::flushed() {
  record("store", "flush");
}

void HeadlessBackend::sceneChanged(const char* op, const std::string& name) {
  record("scene", op, name);
}

void HeadlessBackend::posted(const std::string& name) {
  record("notification", "post", name);
}

}  // namespace engine
