// Browser test of an idle level: level 1 left alone, with the music on and muted. It measures
// what the sleeping game costs (per cent of one core for all of Chromium's processes together,
// printed as an `# idle cpu` line; the figure depends on the machine, so nothing is asserted
// of it) and checks that the game really slept meanwhile: a frame for each tick of the clock
// and few more, and, muted, the page's audio context suspended.
//
// Usage: node --test web/test/idle.test.mjs
// IDLE_SECONDS sets how long each case is measured (3 s by default; 15 s gives steadier
// figures). WEB_SITE_DIR serves another built site, such as an older build's, to compare.
import assert from "node:assert/strict";
import { test } from "node:test";

import { openGame, openLevel1, pressNode, siteAndBrowser, state, waitForState } from "./play.mjs";
import { coreShareDuring } from "./process_cpu.mjs";

const IDLE_SECONDS = Number(process.env.IDLE_SECONDS ?? 3);
// The page has just drawn the level's first frames and loaded its pictures: that settles first.
const SETTLE_MS = 1000;

const shared = siteAndBrowser();

// The Web Audio context SDL plays through: its state ("running", "suspended", or "none"),
// sample rate, and the samples SDL mixes at a time (its processor node's buffer).
async function audioContext(page) {
  return page.evaluate(() => {
    const context = window.Module?.SDL2?.audioContext;
    const buffer = window.Module?.SDL2?.audio?.scriptProcessorNode?.bufferSize;
    return { state: context?.state ?? "none", rate: context?.sampleRate, buffer };
  });
}

// Level 1, idle, with the music on or muted; returns the page, its context and errors.
async function idleLevel({ muted }) {
  const opened = await openGame(shared.browser, shared.site.url);
  await openLevel1(opened.page);
  await waitForState(opened.page, "s.asleep && s.audio.open && s.audio.output_running");
  if (muted) {
    await pressNode(opened.page, "sound_btn");
    await waitForState(opened.page, "s.asleep && !s.audio.output_running");
  }
  await opened.page.waitForTimeout(SETTLE_MS);
  return opened;
}

for (const muted of [false, true]) {
  const name = muted ? "muted" : "music on";
  test(`an idle level sleeps between its clock's ticks (${name}); its CPU share is printed`, async (t) => {
    assert.ok(IDLE_SECONDS > 0, `IDLE_SECONDS=${process.env.IDLE_SECONDS} is not a duration`);
    const { context, page, errors } = await idleLevel({ muted });
    const before = await state(page);
    const share = await coreShareDuring(() => page.waitForTimeout(IDLE_SECONDS * 1000));
    const after = await state(page);
    const frames = after.frames - before.frames;
    const ticks = before.fields.time_left - after.fields.time_left;
    const audio = await audioContext(page);
    t.diagnostic(`idle cpu ${name}: ${share.toFixed(1)} % of a core over ${IDLE_SECONDS} s ` +
      `(${frames} frames, ${ticks} clock ticks; work mean ${after.frame_ms.work_mean.toFixed(2)} ms; ` +
      `audio context at ${audio.rate} Hz)`);

    // The generated pack's sounds are at most 22.05 kHz: the page mixes at that rate, 1024
    // samples (46 ms) at a time.
    assert.equal(audio.rate, 22050);
    assert.equal(audio.buffer, 1024);
    // The clock runs, and the game draws about once for each of its ticks.
    assert.ok(Math.abs(ticks - IDLE_SECONDS) <= 1, `${ticks} ticks of the clock in ${IDLE_SECONDS} s`);
    assert.ok(frames <= ticks + Math.ceil(IDLE_SECONDS / 2) + 1,
      `${frames} frames for ${ticks} ticks of the clock: the game did not sleep`);
    assert.equal(after.scene, "Level_1");
    assert.equal(after.audio.output_running, !muted);
    assert.equal(audio.state, muted ? "suspended" : "running",
      muted ? "muted, the audio context is suspended" : "the music plays");
    assert.deepEqual(errors, []);
    await context.close();
  });
}
