// Browser test of the game: the WebAssembly build in headless Chromium, played through the
// canvas as a person would, with the page's state hook (window.gameState) to see what the game
// shows. Saves a screenshot of level 1 after its first find as web.png.
//
// Usage: node --test web/test/game.test.mjs
// WEB_SITE_DIR and WEB_SCREENSHOT_DIR override the folders it reads and writes.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  TITLE_SETTLED_SECONDS, designToScene, findTarget, kib, openGame as openGameIn, openLevel1,
  pressNode, scenePointToPage, screenshotDir, siteAndBrowser, siteFile, state, waitForState,
} from "./play.mjs";

// Level 1's first hidden position in the level catalogue (screens/level/level_catalogue.cpp),
// in design coordinates: 1024 x 768, origin bottom left.
const LEVEL_1_FIRST_OBJECT = [993, 366];

const shared = siteAndBrowser();

const openGame = (contextOptions) => openGameIn(shared.browser, shared.site.url, contextOptions);

// Clicks level 1's first object where the catalogue puts it; returns the state once scored.
async function findFirstObject(page) {
  const s = await state(page);
  const at = await scenePointToPage(page, s, designToScene(s, LEVEL_1_FIRST_OBJECT));
  await page.mouse.click(...at);
  return waitForState(page, "s.fields.score === 10");
}

test("level 1 is played from the title with the mouse on a scaled canvas", async (t) => {
  const { context, page, errors, first } = await openGame();
  t.diagnostic(`page load to first frame ${first.timings.first_frame_ms.toFixed(0)} ms ` +
    `(program started ${first.timings.runtime_ms.toFixed(0)} ms, store loaded ` +
    `${first.timings.store_ready_ms.toFixed(0)} ms)`);
  t.diagnostic(`game.wasm ${kib(siteFile("game.wasm"))}, game.data ${kib(siteFile("game.data"))}, ` +
    `game.js ${kib(siteFile("game.js"))} (uncompressed)`);
  assert.equal(first.store.state, "persistent");
  assert.equal(first.store.values.get_score, 0, "a fresh browser profile starts with no progress");

  const level = await openLevel1(page);
  assert.equal(level.nodes.score_label.text, "0");
  assert.equal(level.target.index, 0);
  assert.deepEqual(level.target.design.map(Math.round), LEVEL_1_FIRST_OBJECT,
    "the level puts its first object where the catalogue says");

  // A level scene's frame time over the hook's window of the latest frames, all in the level.
  const settled = await waitForState(page, `s.time >= ${level.time + 2.5}`);
  const f = settled.frame_ms;
  t.diagnostic(`level 1 frames (${f.samples}): work mean ${f.work_mean.toFixed(2)} ms, ` +
    `max ${f.work_max.toFixed(2)} ms; interval mean ${f.interval_mean.toFixed(2)} ms, ` +
    `max ${f.interval_max.toFixed(2)} ms`);

  const found = await findFirstObject(page);
  assert.equal(found.nodes.score_label.text, "10");
  assert.equal(found.fields.found[0], 1);
  assert.equal(found.target.index, 1, "the bar asks for the second object next");
  assert.equal(found.store.values.get_score, 10);

  // The +10 rises and the spark flies to the bar; a moment into that is the screenshot.
  await waitForState(page, `s.time >= ${found.time + 0.25}`);
  mkdirSync(screenshotDir, { recursive: true });
  await page.locator("#canvas").screenshot({ path: path.join(screenshotDir, "web.png") });
  assert.deepEqual(errors, []);
  await context.close();
});

test("an idle level asks for frames only at its clock's ticks; muted, the audio output is suspended", async () => {
  const { context, page, errors } = await openGame();
  await openLevel1(page);
  const idle = await waitForState(page, "s.asleep && s.audio.open");
  assert.equal(idle.audio.output_running, true, "the music plays");
  await page.waitForTimeout(3000);
  const later = await state(page);
  const frames = later.frames - idle.frames;
  const ticks = idle.fields.time_left - later.fields.time_left;
  assert.ok(frames <= 12, `${frames} frames in 3 s`);
  assert.ok(ticks >= 2 && ticks <= 4, `${ticks} ticks of the clock in 3 s`);

  await pressNode(page, "sound_btn");
  await waitForState(page, "s.asleep && !s.audio.output_running");
  await pressNode(page, "sound_btn");
  await waitForState(page, "s.audio.output_running");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the sound device opens and every effect is decoded before the first tap", async () => {
  const { context, page, errors } = await openGame();
  const { audio } = await waitForState(page, "s.audio.open");
  const effects = Object.entries(audio.effects);
  assert.ok(effects.length > 0, "the game names its effects");
  assert.deepEqual(effects.filter(([, decoded]) => !decoded).map(([file]) => file), [],
    "effects not decoded");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a tap on a touch screen is a touch", async () => {
  const { context, page, errors } = await openGame({
    viewport: { width: 900, height: 600 },
    hasTouch: true,
    isMobile: true,
  });
  await waitForState(page, `s.time >= ${TITLE_SETTLED_SECONDS}`);
  await pressNode(page, "play_item", { touch: true });
  const s = await waitForState(page, "s.scene === 'Level_Screen'");
  assert.equal(s.scene, "Level_Screen");
  assert.deepEqual(errors, []);
  await context.close();
});

test("after the window is resized, presses still land where the game draws", async () => {
  const { context, page, errors } = await openGame({ viewport: { width: 1280, height: 720 } });
  await page.setViewportSize({ width: 700, height: 900 });
  const box = await page.locator("#canvas").boundingBox();
  assert.ok(Math.abs(box.width - 700) <= 1 && Math.abs(box.height - 525) <= 1,
    `canvas ${box.width}x${box.height} after the resize`);
  await waitForState(page, `s.time >= ${TITLE_SETTLED_SECONDS}`);
  await pressNode(page, "play_item");
  const s = await waitForState(page, "s.scene === 'Level_Screen'");
  assert.equal(s.scene, "Level_Screen");
  assert.deepEqual(errors, []);
  await context.close();
});

test("progress survives a reload", async () => {
  const { context, page, errors } = await openGame();
  await openLevel1(page);
  const found = await findFirstObject(page);
  assert.ok(found.store.flushes >= 1, "the find flushed the store");
  await waitForState(page, "s.store.synced >= s.store.flushes && s.store.sync_failures === 0");

  await page.reload();
  const reloaded = await waitForState(page, "s.launched", 60_000);
  assert.equal(reloaded.store.state, "persistent");
  assert.equal(reloaded.store.values.get_score, 10);
  assert.deepEqual(errors, []);
  await context.close();
});

// Headless Chromium keeps every tab visible, so the page's visibility is set as a browser
// sets it for a hidden tab: document.hidden, document.visibilityState and the event.
async function setTabHidden(page, hidden) {
  await page.evaluate((isHidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => isHidden });
    Object.defineProperty(document, "visibilityState", {
      configurable: true,
      get: () => (isHidden ? "hidden" : "visible"),
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

test("a hidden tab sends the game to the background and a visible one brings it back", async () => {
  const { context, page, errors } = await openGame();
  const running = await waitForState(page, "s.time >= 0.5");
  assert.equal(running.background, false);

  await setTabHidden(page, true);
  const hidden = await state(page);
  assert.equal(hidden.background, true);
  assert.equal(hidden.animating, false, "the background handler stopped the game's clock");
  assert.ok(hidden.store.flushes > running.store.flushes, "hiding saved the store");
  // Nothing is due in the background: after one frame the page asks for none.
  const asleep = await waitForState(page, "s.asleep");
  await page.waitForTimeout(300);
  const still = await state(page);
  assert.equal(still.frames, asleep.frames, "no frames are run while nothing is due");
  assert.equal(still.time, hidden.time, "no game time passes in the background");

  await setTabHidden(page, false);
  const shown = await state(page);
  assert.equal(shown.background, false);
  assert.equal(shown.animating, true);
  const later = await waitForState(page, `s.time > ${shown.time}`);
  assert.ok(later.time > shown.time, "the game runs again");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a press held while the tab is hidden ends there; the next click is a tap of its own", async () => {
  const { context, page, errors } = await openGame();
  const level = await openLevel1(page);
  // Down on the object bar, where a tap costs nothing; released while the tab is hidden.
  const bar = await scenePointToPage(page, level, designToScene(level, [650, 100]));
  await page.mouse.move(...bar);
  await page.mouse.down();
  await waitForState(page, `s.frames > ${level.frames}`);
  await setTabHidden(page, true);
  const hidden = await state(page);
  await page.mouse.up();
  // The release wakes the page for a frame while hidden, and that frame takes it.
  await waitForState(page, `s.frames > ${hidden.frames} && s.asleep`);
  await setTabHidden(page, false);
  const back = await waitForState(page, `s.time > ${level.time}`);
  assert.equal(back.fields.score, 0);
  const found = await findTarget(page);
  assert.equal(found.fields.found[0], 1, "the first click after the tab's return finds");
  assert.deepEqual(errors, []);
  await context.close();
});
