#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/asset_path.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/inflate.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/render_list.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

std::uint64_t hashName(const std::string& name) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool isPng(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= sizeof kSignature && std::equal(kSignature, kSignature + 8, bytes.begin());
}

// The particle image: the embedded one when present and readable, else the named file.
const Texture* loadTexture(const std::string& file, const ParticleConfig& config) {
  if (!installed()) return nullptr;  // no texture cache: the effect runs but is not drawn
  if (!config.texture_image_data.empty()) {
    std::vector<std::uint8_t> image;
    std::string error;
    if (embeddedTextureImage(config, image, error)) {
      return textures().addImageData(file + "#textureImageData", std::move(image));
    }
    log("particles \"%s\": textureImageData cannot be decompressed (%s); using \"%s\"",
        file.c_str(), error.c_str(), config.texture_file.c_str());
  }
  // The cache resolves the name inside the asset root and refuses (with a log line and a
  // placeholder) an absolute name or one that climbs out with "..".
  return textures().get(config.texture_file);
}

}  // namespace

bool embeddedTextureImage(const ParticleConfig& config, std::vector<std::uint8_t>& image,
                          std::string& error) {
  if (decompress(config.texture_image_data, image, kMaxEmbeddedImageBytes, error)) return true;
  // Some tools embed the image file itself, uncompressed.
  if (!isPng(config.texture_image_data)) return false;
  image = config.texture_image_data;
  return true;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
  std::uint64_t frame = installed() ? director().frames() : 0;
  return create(file, hashName(file) ^ (frame * 0x9E3779B97F4A7C15ull));
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file,
                                                       std::uint64_t seed) {
  ParticleConfig config;
  std::string path;
  PlistValue root;
  std::string error;
  if (!resolveAssetPath(installed() ? engine::config().asset_root : std::string(), file, path) ||
      !readPlistFile(path, root, error)) {
    // Both log their own line; the emitter stays empty.
    return fromFile(file, ParticleConfig{}, nullptr, seed);
  }
  if (!readParticleConfig(root, config, error)) {
    log("particles \"%s\": %s; nothing is emitted", file.c_str(), error.c_str());
    return fromFile(file, ParticleConfig{}, nullptr, seed);
  }
  if (!error.empty()) log("particles \"%s\": %s; using the default", file.c_str(), error.c_str());
  const Texture* texture = loadTexture(file, config);
  return fromFile(file, std::move(config), texture, seed);
}

std::unique_ptr<ParticleSystem> ParticleSystem::fromFile(const std::string& file,
                                                         ParticleConfig config,
                                                         const Texture* texture,
                                                         std::uint64_t seed) {
  auto system = std::make_unique<ParticleSystem>(std::move(config), texture, seed);
  system->file_ = file;
  return system;
}

ParticleSystem::ParticleSystem(ParticleConfig config, const Texture* texture, std::uint64_t seed)
    : emitter_(std::move(config), seed), texture_(texture) {
  if (installed()) director().addUpdatable(this);
}

ParticleSystem::~ParticleSystem() {
  if (installed()) director().removeUpdatable(this);
}

void ParticleSystem::update(double dt) {
  // The node's own origin is its position (a particle system has no content size).
  const Transform world = nodeToWorld();
  const float scale = (std::fabs(world.sx) + std::fabs(world.sy)) * 0.5f;
  emitter_.update(dt, world.apply({0, 0}), scale);
}

void ParticleSystem::draw(RenderList& list, const Transform& /*world*/) const {
  // Particles are kept in world coordinates already.
  const std::size_t n = emitter_.count();
  if (n == 0) return;
  const ParticleConfig& c = emitter_.config();
  const Color3B tint = color();
  const float node_opacity = static_cast<float>(opacity());
  auto channel = [](float value, float scale) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * scale));
  };
  RenderItem item;
  item.kind = RenderItem::Kind::Image;
  item.texture = texture_;
  item.blend_src = c.blend_src;
  item.blend_dst = c.blend_dst;
  for (std::size_t i = 0; i < n; ++i) {
    const ParticleLook look = emitter_.look(i);
    item.center = look.position;
    item.size = {look.size, look.size};
    item.rotation = look.rotation;
    item.color = {channel(look.color.r, tint.r), channel(look.color.g, tint.g),
                  channel(look.color.b, tint.b)};
    item.opacity = channel(look.color.a, node_opacity);
    list.push(item);
  }
}

}  // namespace engine
