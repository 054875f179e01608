/*
 * Places a Web Audio context where SDL2 looks for one, so that sound is mixed at a chosen rate,
 * and later suspends or resumes whichever context is found there, SDL2's own included.
 */
#include "web/audio_output.h"

#include <emscripten.h>

namespace {

// SDL2 keeps its Web Audio context in Module.SDL2 and uses one already there.
// clang-format off
EM_JS(void, ho_prepare_audio_output, (int sample_rate), {
  if (typeof AudioContext === 'undefined') return;
  var sdl = Module['SDL2'] = Module['SDL2'] || {};
  if (sdl.audioContext !== undefined) return;
  try {
    sdl.audioContext = new AudioContext({sampleRate: sample_rate});
  } catch (error) {
    console.warn('web: no audio output at ' + sample_rate + ' Hz (' + error + '), mixing at the rate of the browser');
    sdl.audioContext = new AudioContext();
  }
  autoResumeAudioContext(sdl.audioContext);
});

// Acts only when the state has to change: a call before there is a context, or on a closed one,
// does nothing.
EM_JS(void, ho_set_audio_output_running, (int running), {
  var sdl = Module['SDL2'];
  var context = sdl !== undefined ? sdl.audioContext : undefined;
  if (context === undefined) return;
  if (running && context.state === 'suspended') context.resume();
  if (!running && context.state === 'running') context.suspend();
});
// clang-format on

}  // namespace

void prepareAudioOutput(int sample_rate) {
  ho_prepare_audio_output(sample_rate);
}

void setAudioOutputRunning(bool running) {
  ho_set_audio_output_running(running ? 1 : 0);
}
