#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace packpreview {

// Every preview picture, shrunk, on one sheet: a grid in the order they were added, each
// thumbnail numbered as its file is.
class ContactSheet {
 public:
  // Thumbnails are the frames shrunk `shrink` times on each side (an average of each
  // shrink × shrink block), `columns` to a row.
  explicit ContactSheet(int shrink = 4, int columns = 5);
  ~ContactSheet();
  ContactSheet(const ContactSheet&) = delete;
  ContactSheet& operator=(const ContactSheet&) = delete;

  // Keeps a shrunk copy of `frame` (XRGB8888) numbered `number`; false when it cannot be made.
  bool add(SDL_Surface* frame, int number);
  int size() const { return static_cast<int>(thumbnails_.size()); }

  // Lays the thumbnails out and writes the sheet as PNG; false, with the reason in `error`.
  bool save(const std::string& file, std::string& error) const;

 private:
  struct Thumbnail {
    SDL_Surface* surface;
    int number;
  };
  int shrink_;
  int columns_;
  std::vector<Thumbnail> thumbnails_;
};

}  // namespace packpreview
