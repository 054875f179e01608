#pragma once

#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/text.h"

namespace assetgen {

// Buttons, frames and HUD pieces. Sizes are in design pixels (1024 × 768 space), chosen so
// the pieces fit where the screens place them.
Canvas textButton(TextPainter& text, int w, int h, const std::string& label, Rgba colour);
Canvas roundIconButton(int size, Rgba colour, const std::string& icon);  // icon: see .cpp
Canvas hintButton(TextPainter& text);
Canvas objectBarFrame(TextPainter& text);
Canvas overlayFrame(TextPainter& text, int w, int h, const std::string& title);
Canvas levelCompleteFrame(TextPainter& text);
Canvas gameOverFrame(TextPainter& text);
Canvas starImage(int size, bool filled);
Canvas padlock();
Canvas shade();
Canvas particleDot();

}  // namespace assetgen
