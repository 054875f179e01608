#pragma once

#include <string>

#include "web/browser_store.h"
#include "web/frame_stats.h"

namespace engine::sdl {
class SdlAudio;
}

namespace web {

// What the page's host knows beside the game itself.
struct HostStatus {
  bool launched = false;     // the game has started (after the store's first load)
  bool background = false;   // the game is in the background (tab hidden, upright, handed over)
  bool upright = false;      // the page reports a phone held upright
  bool handed_over = false;  // another tab has taken the game over
  bool later_files = false;  // the pack's later part (the pictures after the title) is in
  int held_input = 0;        // input events waiting for that part
  long frames = 0;           // animation frames the page has run, also before the launch
  bool asleep = false;       // no animation frames are asked for until something is due
  bool audio_output_running = true;  // false while the audio output is suspended
  bool canvas_preserved = false;     // the canvas keeps its drawing buffer between frames
  long damage_only_frames = 0;       // frames drawn, only their damage over the last one
  long whole_frames = 0;             // frames drawn whole
  double runtime_ms = -1;            // page clock when the program started (-1: not yet)
  double store_ready_ms = -1;        // page clock when the store's first load finished
  double first_frame_ms = -1;        // page clock after the game's first frame was drawn
  FrameStats::Summary frame_ms;
  const BrowserStore* store = nullptr;
  const engine::sdl::SdlAudio* audio = nullptr;
};

// The page's state hook as one JSON object: the host's status; the stored progress values;
// whether the sound device is open, its output runs and which of the effects the game names
// are decoded; the
// running screen's layer class, the game's clock, its described fields (nested as in the
// replay host's dumps), its described nodes by field name (kind, text, visibility, running
// actions, position and box in scene coordinates, origin bottom left); and the hidden object
// the level asks for next, in design coordinates.
std::string gameStateJson(const HostStatus& host);

}  // namespace web
