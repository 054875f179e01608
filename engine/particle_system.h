#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/particle_emitter.h"

namespace engine {

struct Texture;

// Largest decompressed image a description file may embed.
inline constexpr std::size_t kMaxEmbeddedImageBytes = 16u * 1024 * 1024;

// The image file bytes a description embeds (`textureImageData`): inflated, or as they are when
// a tool stored the image uncompressed. False, with the reason in `error`, when neither works.
bool embeddedTextureImage(const ParticleConfig& config, std::vector<std::uint8_t>& image,
                          std::string& error);

// A particle effect in the scene graph. The director advances it every frame (it registers
// itself); the simulation runs in world coordinates, so particles already born stay where
// they are when the node moves. Drawing pushes one image per live particle, with the
// description file's blend factors.
class ParticleSystem : public Node {
 public:
  // Reads the description `file` (relative to the asset root). Never null: a missing or
  // malformed file logs one line and gives an emitter that emits nothing. The seed comes from
  // the file name and the director's frame number, so a scripted run repeats exactly.
  static std::unique_ptr<ParticleSystem> create(const std::string& file);
  static std::unique_ptr<ParticleSystem> create(const std::string& file, std::uint64_t seed);

  // `texture` may be null only for an emitter that never emits.
  ParticleSystem(ParticleConfig config, const Texture* texture, std::uint64_t seed);
  ~ParticleSystem() override;

  std::size_t particleCount() const { return emitter_.count(); }
  bool isActive() const { return emitter_.isActive(); }
  // Stops emission; live particles run out their lives.
  void stopSystem() { emitter_.stop(); }
  // Removes every particle and starts emitting again.
  void resetSystem() { emitter_.reset(); }
  const ParticleConfig& config() const { return emitter_.config(); }
  const ParticleEmitter& emitter() const { return emitter_; }
  const Texture* texture() const { return texture_; }
  // The description file it was made from; empty for one made from a config.
  const std::string& file() const { return file_; }

  const char* kind() const override { return "ParticleSystem"; }
  void update(double dt) override;
  // Until emission has stopped and the last particle has died.
  bool isUpdating() const override { return emitter_.isActive() || emitter_.count() > 0; }
  void appendTextures(std::vector<const Texture*>& out) const override {
    if (texture_ != nullptr) out.push_back(texture_);
  }

 protected:
  void draw(RenderList& list, const Transform& world) const override;

 private:
  static std::unique_ptr<ParticleSystem> fromFile(const std::string& file, ParticleConfig config,
                                                  const Texture* texture, std::uint64_t seed);

  ParticleEmitter emitter_;
  const Texture* texture_;
  std::string file_;
};

}  // namespace engine
