/*
 * Wraps the canvas's getContext so that WebGL contexts are asked to keep their drawing buffer, and
 * notes when its contents may be gone. `preserveCanvasDrawing` has to run before the WebGL context
 * is made, since only the wrapper captures it; the other functions read the Module.hoCanvas record
 * set up there. `keepCanvasPixels` and `compareCanvasWithKept` work as a pair: one copies the
 * buffer, the other counts the pixels that differ after later drawing and appends the result to
 * Module.hoDamageChecks.
 */
#include "web/canvas_output.h"

#include <emscripten.h>

namespace {

// The context is kept as the canvas hands it out, to read its attributes and pixels.
// clang-format off
EM_JS(void, ho_preserve_canvas_drawing, (), {
  var canvas = Module['canvas'];
  var state = Module['hoCanvas'] = {gl: null, width: canvas.width, height: canvas.height,
                                    changed: false};
  var getContext = canvas.getContext;
  canvas.getContext = function(type, attributes) {
    var webgl = /webgl/.test(String(type));
    if (webgl) {
      // Works on a copy, so the caller's own object stays as it was; a missing one becomes an
      // empty object.
      attributes = Object.assign({}, attributes);
      attributes['preserveDrawingBuffer'] = true;
    }
    var context = getContext.call(canvas, type, attributes);
    if (webgl && context) state.gl = context;
    return context;
  };
  var changed = function() {
    state.changed = true;
    if (Module['_web_canvas_changed']) Module['_web_canvas_changed']();
  };
  // Setting the canvas's width or height clears its drawing buffer, even to the same value.
  ['width', 'height'].forEach(function(name) {
    // The size accessors live on the prototype. Redefining them on this one canvas catches its
    // resizes and leaves other canvases alone.
    var size = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, name);
    if (!size || !size.set) return;
    Object.defineProperty(canvas, name, {
      configurable: true,
      enumerable: size.enumerable,
      get: function() { return size.get.call(canvas); },
      set: function(value) {
        size.set.call(canvas, value);
        changed();
      }
    });
  });
  canvas.addEventListener('webglcontextlost', changed);
  canvas.addEventListener('webglcontextrestored', changed);
});

// Asks the context what it was really given, which may differ from what was requested.
EM_JS(int, ho_canvas_preserves_drawing, (), {
  var gl = Module['hoCanvas'] ? Module['hoCanvas'].gl : null;
  if (!gl || gl.isContextLost()) return 0;
  var attributes = gl.getContextAttributes();
  return attributes && attributes['preserveDrawingBuffer'] ? 1 : 0;
});

// Reading clears the flag and stores the current size, so a change is reported once; a missing or
// lost context is reported on every call. Without the record the answer is 1, as nothing is known
// of the buffer.
EM_JS(int, ho_canvas_output_changed, (), {
  var state = Module['hoCanvas'];
  if (!state) return 1;
  var canvas = Module['canvas'];
  var changed = state.changed || canvas.width !== state.width || canvas.height !== state.height ||
                !state.gl || state.gl.isContextLost();
  state.changed = false;
  state.width = canvas.width;
  state.height = canvas.height;
  return changed ? 1 : 0;
});

EM_JS(void, ho_keep_canvas_pixels, (), {
  var state = Module['hoCanvas'];
  var gl = state ? state.gl : null;
  if (!gl) return;
  var pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
  gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE,
                pixels);
  state.kept = {width: gl.drawingBufferWidth, height: gl.drawingBufferHeight, pixels: pixels};
});

// A finished comparison drops the kept pixels, so the next one needs a new `keepCanvasPixels`
// first; otherwise it records an error entry.
EM_JS(void, ho_compare_canvas_with_kept, (int damage_only, double damaged_area), {
  var state = Module['hoCanvas'];
  var gl = state ? state.gl : null;
  var kept = state ? state.kept : null;
  var checks = Module['hoDamageChecks'] = Module['hoDamageChecks'] || [];
  if (!gl || !kept || kept.width !== gl.drawingBufferWidth ||
      kept.height !== gl.drawingBufferHeight) {
    checks.push({error: 'no drawing buffer of the same size to compare'});
    return;
  }
  var width = kept.width, height = kept.height;
  var pixels = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  var differing = 0, left = width, right = -1, top = height, bottom = -1;
  for (var row = 0; row < height; ++row) {
    var y = height - 1 - row;  // readPixels starts at the bottom row
    for (var x = 0, at = row * width * 4; x < width; ++x, at += 4) {
      if (pixels[at] === kept.pixels[at] && pixels[at + 1] === kept.pixels[at + 1] &&
          pixels[at + 2] === kept.pixels[at + 2] && pixels[at + 3] === kept.pixels[at + 3])
        continue;
      ++differing;
      // The box starts inside out, so the first differing pixel sets all four sides. Differences
      // at (10, 20) and (14, 22) end as [10, 20, 5, 3], both edges counted.
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  state.kept = null;
  checks.push({damage_only: damage_only !== 0, damaged_area: damaged_area, differing: differing,
               box: differing > 0 ? [left, top, right - left + 1, bottom - top + 1] : null});
});
// clang-format on

}  // namespace

namespace web {

void preserveCanvasDrawing() {
  ho_preserve_canvas_drawing();
}

bool canvasPreservesDrawing() {
  return ho_canvas_preserves_drawing() != 0;
}

bool canvasOutputChanged() {
  return ho_canvas_output_changed() != 0;
}

void keepCanvasPixels() {
  ho_keep_canvas_pixels();
}

void compareCanvasWithKept(bool damage_only, double damaged_area) {
  ho_compare_canvas_with_kept(damage_only ? 1 : 0, damaged_area);
}

}  // namespace web
