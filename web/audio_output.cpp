#include "web/audio_output.h"

#include <emscripten.h>

namespace {

// SDL2 keeps its Web Audio context in Module.SDL2 once the sound device is open.
// clang-format off
EM_JS(void, ho_set_audio_output_running, (int running), {
  var sdl = Module['SDL2'];
  var context = sdl !== undefined ? sdl.audioContext : undefined;
  if (context === undefined) return;
  if (running && context.state === 'suspended') context.resume();
  if (!running && context.state === 'running') context.suspend();
});
// clang-format on

}  // namespace

void setAudioOutputRunning(bool running) {
  ho_set_audio_output_running(running ? 1 : 0);
}
