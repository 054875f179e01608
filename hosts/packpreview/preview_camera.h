#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/sdl/sdl_backend.h"
#include "hosts/packpreview/contact_sheet.h"

namespace packpreview {

// A box to outline on a picture, in scene coordinates (window pixels, origin bottom left),
// with the number shown at its top left corner.
struct Mark {
  engine::Rect box;
  int number = 0;
};

// Draws the running scene as the desktop player would, on an offscreen SDL surface (no display
// needed), outlines the marks over it, writes it as PNG and keeps a thumbnail for the sheet.
class PreviewCamera {
 public:
  explicit PreviewCamera(std::string asset_root) : asset_root_(std::move(asset_root)) {}

  // False, with the reason in `error`, when the frame cannot be drawn or written.
  bool shoot(const std::string& file, int number, const std::vector<Mark>& marks,
             std::string& error);

  const ContactSheet& sheet() const { return sheet_; }

 private:
  std::string asset_root_;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
  engine::Size size_;
  ContactSheet sheet_;
};

}  // namespace packpreview
