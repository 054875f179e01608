#pragma once

// The canvas the game draws on, as an output that keeps its pixels: WebGL is asked to
// preserve the drawing buffer between frames (by default the browser may clear it once it
// is shown), so that a frame can draw only what changed over the last one. Until the
// context says it preserves the buffer, and after anything that may have changed what the
// buffer holds, the frame is drawn whole.

namespace web {

// Before SDL makes its WebGL context: every WebGL context made on the page's canvas is
// asked to preserve its drawing buffer. When the context is lost or restored or the canvas's
// size is set, the program's exported web_canvas_changed() is called.
void preserveCanvasDrawing();

// True when the canvas's WebGL context is there, not lost, and preserves its drawing buffer
// (as its own getContextAttributes() says).
bool canvasPreservesDrawing();

// True, once, when the drawing buffer may no longer hold the last frame: since the last call
// the context was lost or restored, or the canvas's width or height was set (which clears
// the buffer).
bool canvasOutputChanged();

// The check that damage-only frames draw what a whole frame draws: keeps a copy of the
// drawing buffer now, then compares the buffer with it and adds the result to the page's
// Module.hoDamageChecks (whether the kept frame drew only its damage, its damaged area, the
// pixels that differ and the box around them, origin top left).
void keepCanvasPixels();
void compareCanvasWithKept(bool damage_only, double damaged_area);

}  // namespace web
