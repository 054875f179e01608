#pragma once

// Reads an asset folder against what the game asks of it and says, per file, whether the game
// can use it: images decode and have the sizes the layout relies on, particle files parse and
// their textures resolve inside the folder, sounds decode by content (with their length), the
// font map names a font file that opens for every font the labels ask for, the settings file
// gives every key. Files the game never uses are listed too. Decoding goes through the same
// libraries and readers the desktop backend and the engine use.

#include <string>
#include <vector>

namespace packcheck {

enum class Status {
  Ok,
  Missing,     // not in the folder
  Unreadable,  // there, but it does not decode or parse, or a value in it cannot be used
  WrongSize,   // decodes, but not at a size the layout relies on
  Unused,      // in the folder, never used by the game (not a problem)
};

const char* statusName(Status status);

struct Row {
  std::string file;    // path inside the folder; a font name for font rows
  std::string kind;    // "image", "particles", "effect", "music", "font map", "font", ...
  std::string screen;  // where the game uses it
  Status status = Status::Ok;
  std::string detail;  // what was found, or what is wrong
  std::string role;    // what the file is to the game, for the files it names
};

struct Report {
  std::string folder;
  std::vector<Row> rows;
  // Rows whose status keeps the game from using the file as it should.
  int problems() const;
  int unused() const;
  bool usable() const { return problems() == 0; }
};

// Checks `folder`. Sounds are decoded only while a Decoders object (or another open SDL_mixer
// device) exists; without one every sound is reported unreadable.
Report checkPack(const std::string& folder);

// Opens what decoding needs for as long as it lives: SDL_image, and SDL_mixer on SDL's dummy
// sound driver, so a check runs the same on a machine without a display or a sound card.
class Decoders {
 public:
  Decoders();
  ~Decoders();
  Decoders(const Decoders&) = delete;
  Decoders& operator=(const Decoders&) = delete;
  bool soundReady() const { return mixer_; }

 private:
  bool audio_ = false;
  bool mixer_ = false;
};

}  // namespace packcheck
