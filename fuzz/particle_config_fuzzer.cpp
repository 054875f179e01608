// Particle description files: parsed, read into a configuration (every value used is a sane
// one), run for a second of frames, and the embedded image inflated and its header read.
#include <cmath>
#include <string>
#include <vector>

#include "engine/image_header.h"
#include "engine/inflate.h"
#include "engine/particle_emitter.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "fuzz/fuzz_support.h"

// Input that the plist parser or the configuration reader refuses ends the run at once, so the
// checks below apply only to accepted configurations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::quietEngine();
  engine::PlistValue root;
  std::string error;
  if (!engine::parsePlist(fuzzing::text(data, size), root, error)) return 0;
  engine::ParticleConfig config;
  std::string problem;
  if (!engine::readParticleConfig(root, config, problem)) return 0;
  if (config.max_particles < 0 || config.max_particles > engine::kMaxParticlesPerEmitter) {
    fuzzing::broken("the pool stays within its cap");
  }
  if (!engine::isBlendFactor(config.blend_src) || !engine::isBlendFactor(config.blend_dst)) {
    fuzzing::broken("blend factors are GL blend factors");
  }
  const double rate = config.emissionRate();
  // The finiteness test is needed beside the sign test: NaN < 0 is false, so a NaN rate would pass
  // the second half alone.
  if (!std::isfinite(rate) || rate < 0) fuzzing::broken("the emission rate is a finite count");

  if (!config.texture_image_data.empty()) {
    std::vector<std::uint8_t> image;
    if (engine::decompress(config.texture_image_data, image, engine::kMaxEmbeddedImageBytes,
                           error)) {
      // The result of the header read is ignored: an image that fails to inflate or has no usable
      // header is ordinary input here, not a broken rule.
      engine::Size claimed;
      engine::readImageHeader(image, claimed);
    }
  }
  // The configuration is moved away here, so any check that reads it belongs above this line.
  engine::ParticleEmitter emitter(std::move(config), 7);
  for (int frame = 0; frame < 60; ++frame) {
    emitter.update(1.0 / 60, {100, 100}, 1.0f);
    for (std::size_t i = 0; i < emitter.count(); ++i) emitter.look(i);
  }
  return 0;
}
