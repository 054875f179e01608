#pragma once

// The page's audio output: the Web Audio context SDL2 plays through.

// Creates the context at `sample_rate` before SDL opens its sound device, which mixes at the
// context's rate and feeds it from the page's main thread, a buffer at a time. Where the
// browser refuses that rate the context takes the browser's own. Like SDL's own context, it
// starts at the page's first press or key.
void prepareAudioOutput(int sample_rate);

// While suspended the browser stops asking the program for samples, so silence costs
// nothing.
void setAudioOutputRunning(bool running);
