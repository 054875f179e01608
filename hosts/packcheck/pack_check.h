#pragma once

// Reads an asset folder against what the game asks of it and says, per file, whether the game
// can use it, judged with the readers, decoders and limits the game loads it with: images
// through the engine's bounded reader and SDL_image, held to the sizes the layout relies on;
// particle files through the engine's parser, with their textures; sounds read and decoded as
// the player reads them (and, for the browser build, in a format its SDL_mixer decodes); the
// font map's faces opened as the labels open them; the settings file's keys. Files the game
// never uses are listed too, and folders the bounded walk did not look into.

#include <string>
#include <vector>

namespace packcheck {

// The builds a folder is checked for: the desktop player, the browser game, or both.
enum class Target { All, Desktop, Web };
const char* targetName(Target target);
bool parseTarget(const std::string& text, Target& out);

enum class Status {
  Ok,
  Missing,     // not in the folder
  Unreadable,  // there, but the game cannot read, decode or parse it, or a value cannot be used
  WrongSize,   // decodes, but not at a size (or with a visible part) the layout relies on
  Unused,      // in the folder, never used by the game (not a problem)
  Skipped,     // a folder the walk did not look into (not a problem: named files are checked)
};

const char* statusName(Status status);
bool isProblem(Status status);

struct Row {
  std::string file;    // path inside the folder; a font name for font rows
  std::string kind;    // "image", "particles", "effect", "music", "font map", "font", ...
  std::string screen;  // where the game uses it
  Status status = Status::Ok;
  std::string detail;  // what was found, or what is wrong and how to fix it
  std::string role;    // what the file is to the game, for the files it names
  // For a problem: the build it breaks, when only one of those checked ("web", "desktop");
  // empty when it breaks every build checked.
  std::string target;
};

struct Report {
  std::string folder;
  Target target = Target::All;
  std::vector<Row> rows;
  // Rows whose status keeps the game from using the file as it should.
  int problems() const;
  int unused() const;
  int skipped() const;
  bool usable() const { return problems() == 0; }
};

// Checks `folder` for `target`. Sounds are decoded only while a Decoders object (or another open
// SDL_mixer device) exists; without one every sound is reported unreadable.
Report checkPack(const std::string& folder, Target target = Target::All);

// The report on a `folder` that is not a folder: one row saying what is there instead.
Report notAFolderReport(const std::string& folder, Target target);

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
