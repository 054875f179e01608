#pragma once

#include <string>
#include <vector>

namespace packpreview {

// What a preview wrote and what it could not show.
struct PreviewResult {
  std::vector<std::string> written;   // the picture files, in the order of their numbers
  std::vector<std::string> problems;  // one line each: the picture and why it is missing
};

// Plays the game with the asset folder `assets` on the headless backend, as the replay host
// does, and draws each screen through the offscreen SDL renderer into `out`: the title, the
// five level select pages, the ten levels (their hidden objects' tap boxes outlined and
// numbered in find order), level 1 paused, completed and lost, and a contact sheet of them
// all. `out` must be a folder that exists.
PreviewResult previewPack(const std::string& assets, const std::string& out);

}  // namespace packpreview
