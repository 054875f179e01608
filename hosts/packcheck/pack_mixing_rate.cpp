/*
 * Reads every effect and music file the manifest names and keeps the highest sample rate found,
 * held to the allowed range. A sound that fails does not stop the loop.
 */
#include "hosts/packcheck/pack_mixing_rate.h"

#include <algorithm>
#include <cstdint>

#include "engine/asset_file.h"
#include "engine/sdl/sdl_sound_file.h"
#include "hosts/packcheck/sound_rate.h"
#include "screens/pack_manifest.h"

namespace packcheck {

int clampedMixingRate(int rate) {
  return std::clamp(rate, kMinMixingRate, kMaxMixingRate);
}

int packMixingRate(const std::string& pack_dir, std::vector<std::string>& notes) {
  std::vector<std::string> names = screens::packFileNames(screens::PackFileKind::Effect);
  for (std::string& name : screens::packFileNames(screens::PackFileKind::Music))
    names.push_back(std::move(name));
  int highest = 0;
  for (const std::string& name : names) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    std::optional<int> rate;
    // Either failure leaves `rate` empty, and value_or() below then supplies the default. One
    // unreadable sound among 22050 Hz ones thus lifts the result to 44100.
    if (!engine::readRegularFile(pack_dir + "/" + name, engine::sdl::kMaxSoundFileBytes, bytes,
                                 problem)) {
      notes.push_back(name + ": " + problem + "; counted as " + std::to_string(kDefaultMixingRate) +
                      " Hz");
    } else if (!(rate = soundSampleRate(bytes))) {
      notes.push_back(name + ": its sample rate cannot be read from its header; counted as " +
                      std::to_string(kDefaultMixingRate) + " Hz");
    }
    highest = std::max(highest, rate.value_or(kDefaultMixingRate));
  }
  // With no sounds named, `highest` is still 0 and the default is used. Rates of 22050 and 96000
  // give 96000, which is clamped to 48000.
  return clampedMixingRate(highest > 0 ? highest : kDefaultMixingRate);
}

}  // namespace packcheck
