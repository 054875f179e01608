#pragma once

#include <string>

#include "engine/sdl/sdl_renderer_choice.h"

namespace desktop {

// How the sound device is opened: on a thread while the game starts, before the first
// frame (the way to measure what waiting costs), or not at all.
enum class AudioOpening { Background, Wait, Off };

// `hidden-objects play [--size WxH] [--assets DIR] [--store FILE] [--frames N]
//  [--renderer software|opengl|auto] [--redraw changed|always] [--audio background|wait|off]
//  [--keep-running]`.
struct PlayOptions {
  // The window's size at launch, which the game keeps as its surface; 0 × 0: the largest
  // of the design's shape that fits the display (the design size whenever it fits).
  int width = 0;
  int height = 0;
  std::string assets;  // empty: the pack next to the program
  std::string store;   // empty: the user's data directory
  long frames = -1;    // stop after this many frames (scripted checks); negative: run until closed
  engine::sdl::RendererChoice renderer = engine::sdl::RendererChoice::Auto;
  bool redraw_every_frame = false;  // draw frames that did not change too
  AudioOpening audio = AudioOpening::Background;
  bool keep_running = false;  // the game plays on while another window has the focus
};

// Parses the arguments after the command word; false with `error` set on a bad one.
bool parsePlayOptions(int argc, char** argv, PlayOptions& out, std::string& error);

// $XDG_DATA_HOME/hidden-objects/progress, else ~/.local/share/hidden-objects/progress;
// the folder is created. Empty when neither variable is set.
std::string defaultStorePath();

// The generated pack beside the program (bin/../assets), else the one of the build tree.
std::string defaultAssetDir();

}  // namespace desktop
