#pragma once

// The rate the page mixes the game's sound at, as the pack's first part gives it (the highest
// sample rate among the pack's sounds, written at pack time), and the mixer's buffer for it.

// The rate in the file at `path` (a number of Hz alone, 8000 ... 48000); 44100, after one
// console line, when the file is missing or says something else.
int packMixingRate(const char* path);

// The samples of one mixer buffer at `rate`: the most, in a power of two, that last no longer
// than 1024 samples at 22.05 kHz (46 ms), so that a sound waits no longer to be heard and the
// page's main thread wakes for the sound no more often than it does at that rate (1024 at
// 22.05 kHz, 2048 at 44.1 and 48 kHz).
int mixingBufferSamples(int rate);
