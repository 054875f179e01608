// Browser test of damage-only frames: the canvas keeps its drawing buffer between frames, and
// a frame drawn over the last one by drawing only what changed leaves the pixels a whole
// frame leaves. The program reads a damage-only frame back from the drawing buffer, draws the
// same frame whole over it, reads it again and reports the pixels that differ (the page's
// Module.hoDamageChecks): on the title after many frames of particles and the pulsing play
// button, and in level 1 after several ticks of its clock. A piece of damage left undrawn
// shows as differing pixels.
//
// Usage: node --test web/test/redraw.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import { openGame, openLevel1, pollPage, siteAndBrowser, state, waitForState } from "./play.mjs";

const shared = siteAndBrowser();

// Asks for a check of the frame drawn after `afterFrames` more drawn frames; returns it.
async function checkDamage(page, afterFrames) {
  const index = await page.evaluate((n) => {
    const before = window.Module.hoDamageChecks?.length ?? 0;
    window.Module._web_check_damage(n);
    return before;
  }, afterFrames);
  return pollPage(page, (k) => window.Module.hoDamageChecks?.[k], index);
}

function assertSameAsWhole(check, what) {
  assert.equal(check.error, undefined, `${what}: ${check.error}`);
  assert.ok(check.damage_only, `${what}: the frame checked was drawn whole`);
  assert.ok(check.damaged_area > 0, `${what}: the frame checked drew nothing again`);
  assert.equal(check.differing, 0,
    `${what}: ${check.differing} pixels differ from the whole frame, within ${check.box}`);
}

test("damage-only frames on the kept drawing buffer draw what whole frames draw", async (t) => {
  const { context, page, errors, first } = await openGame(shared.browser, shared.site.url);
  assert.equal(first.canvas.preserved, true, "the canvas keeps its drawing buffer");
  const attributes = await page.evaluate(() => {
    const gl = window.Module.hoCanvas.gl;
    return { ...gl.getContextAttributes(), webgl: gl.drawingBufferWidth > 0 };
  });
  assert.equal(attributes.preserveDrawingBuffer, true);

  // The title: the entrance done, particles rising and the play button pulsing.
  await waitForState(page, "s.time >= 2.5");
  for (const after of [0, 10, 30]) {
    assertSameAsWhole(await checkDamage(page, after), `title, ${after} frames on`);
  }
  const title = await state(page);
  t.diagnostic(`title: ${title.canvas.damage_only_frames} damage-only frames, ` +
    `${title.canvas.whole_frames} whole`);
  assert.ok(title.canvas.damage_only_frames > title.canvas.whole_frames,
    "most of the title's frames draw only what changed");

  // Level 1 left alone: a frame a second, the clock's.
  await openLevel1(page);
  const level = await waitForState(page, "s.asleep && !s.fading");
  assertSameAsWhole(await checkDamage(page, 2), "level 1 after two ticks of the clock");
  const later = await state(page);
  assert.ok(later.fields.time_left < level.fields.time_left, "the clock ticked meanwhile");
  assert.ok(later.canvas.damage_only_frames > title.canvas.damage_only_frames + 2);

  // The canvas's size set (to the same) clears its drawing buffer: the next frame is whole.
  const whole = later.canvas.whole_frames;
  await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    canvas.width = canvas.width;  // setting the size clears the drawing buffer
  });
  const redrawn = await waitForState(page, `s.canvas.whole_frames > ${whole}`);
  assert.equal(redrawn.scene, "Level_1");
  const check = await checkDamage(page, 1);
  assertSameAsWhole(check, "level 1 after the canvas was cleared");
  assert.deepEqual(errors, []);
  await context.close();
});
