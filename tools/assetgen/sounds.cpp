#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/sound_files.h"

namespace assetgen {

namespace {

// Effects at 22.05 kHz; the music, pure tones below 1.1 kHz, needs no more than 11.025 kHz.
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 11025;
constexpr double kTau = 6.283185307179586;

// A mono track of samples in -1..1.
struct Track {
  int rate;
  std::vector<double> samples;

  explicit Track(double seconds, int sample_rate = kEffectRate)
      : rate(sample_rate), samples(static_cast<std::size_t>(seconds * sample_rate), 0.0) {}

  // Adds a tone from `start` for `length` seconds, sliding from f0 to f1 Hz, with a short
  // attack and an exponential decay; `square` mixes in odd harmonics for a buzzier voice.
  void tone(double start, double length, double f0, double f1, double gain, double decay,
            double square = 0) {
    const std::size_t first = static_cast<std::size_t>(start * rate);
    const std::size_t count = static_cast<std::size_t>(length * rate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double f = f0 + (f1 - f0) * (t / length);
      phase += kTau * f / rate;
      const double attack = std::min(1.0, t / 0.005);
      const double release = std::min(1.0, (length - t) / 0.01);
      const double env = attack * release * std::exp(-decay * t);
      double v = std::sin(phase);
      if (square > 0)
        v = (1 - square) * v + square * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + v);
      samples[first + i] += gain * env * v;
    }
  }

  std::vector<std::int16_t> pcm() const {
    std::vector<std::int16_t> out;
    out.reserve(samples.size());
    for (double s : samples) {
      out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
    }
    return out;
  }
};

double note(int semitones_from_a4) {
  return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// Eight bars of a gentle tune over a bass line, whose end meets its start so it loops cleanly.
Track backgroundMusic() {
  const double beat = 0.3;
  const int melody[] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7,  5,
                        0, 3, 7,  3, 2, 5, 8,  5, 3, 7, 10, 7,  5,  2,  -2, 0};
  const int bass[] = {-21, -16, -14, -19, -21, -16, -14, -19};
  Track t(beat * 32, kMusicRate);
  for (int i = 0; i < 32; ++i)
    t.tone(i * beat, beat * 0.95, note(melody[i]), note(melody[i]), 0.22, 3.0);
  for (int i = 0; i < 8; ++i)
    t.tone(i * beat * 4, beat * 3.9, note(bass[i]), note(bass[i]), 0.18, 0.8);
  return t;
}

}  // namespace

std::vector<Sound> makeSounds() {
  std::vector<Sound> sounds;
  auto add = [&sounds](const char* name, const Track& t) {
    sounds.push_back({name, mp3File(t.pcm(), t.rate)});
  };

  Track button(0.08);
  button.tone(0, 0.08, 1200, 900, 0.5, 40);
  add("Button.mp3", button);

  Track correct(0.35);
  correct.tone(0, 0.12, note(15), note(15), 0.45, 10);
  correct.tone(0.1, 0.25, note(22), note(22), 0.45, 8);
  add("Tap_correct.mp3", correct);

  Track wrong(0.3);
  wrong.tone(0, 0.3, 160, 120, 0.45, 4, 0.8);
  add("Tap_Incorrect.mp3", wrong);

  Track hint(0.6);
  for (int i = 0; i < 4; ++i) hint.tone(i * 0.09, 0.3, note(12 + 4 * i), note(12 + 4 * i), 0.3, 6);
  add("Hint.mp3", hint);

  Track scroll(0.35);
  scroll.tone(0, 0.35, 300, 900, 0.35, 5);
  add("Scroll.mp3", scroll);

  Track complete(1.4);
  const int fanfare[] = {3, 7, 10, 15, 19};
  for (int i = 0; i < 5; ++i)
    complete.tone(i * 0.14, i == 4 ? 0.8 : 0.2, note(fanfare[i]), note(fanfare[i]), 0.35, 3);
  add("Level complete.mp3", complete);

  Track fail(1.2);
  const int fall[] = {7, 3, 0, -5};
  for (int i = 0; i < 4; ++i)
    fail.tone(i * 0.25, 0.3, note(fall[i]), note(fall[i]) * 0.97, 0.35, 3, 0.5);
  add("Level fail.mp3", fail);

  const Track music = backgroundMusic();
  sounds.push_back({"bg.wav", muLawWave(music.pcm(), music.rate)});
  return sounds;
}

}  // namespace assetgen
