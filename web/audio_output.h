#pragma once

// The page's audio output (the Web Audio context SDL2 plays through). While suspended the
// browser stops asking the program for samples, so silence costs nothing.
void setAudioOutputRunning(bool running);
