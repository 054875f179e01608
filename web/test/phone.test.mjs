// The game on a phone, in Chromium's phone emulation with touch: held upright (390 x 844) the
// page asks to turn the phone and the game waits in the background with its clock stopped;
// held sideways (844 x 390) the canvas fills the screen at 4:3 and a tap finds an object. The
// first touch asks for full screen.
//
// Usage: node --test web/test/phone.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  findTarget, openGame, openLevel1, screenshotDir, siteAndBrowser, state, waitForState,
} from "./play.mjs";

const UPRIGHT = { width: 390, height: 844 };
const SIDEWAYS = { width: 844, height: 390 };

const shared = siteAndBrowser();

function phone(viewport) {
  return openGame(shared.browser, shared.site.url,
    { viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
}

async function promptShown(page) {
  return page.locator("#turn").isVisible();
}

test("upright, the page asks to turn the phone and the game waits", async () => {
  const { context, page, errors } = await phone(UPRIGHT);
  assert.equal(await promptShown(page), true);
  assert.match(await page.locator("#turn").innerText(), /Turn your phone/);
  const waiting = await waitForState(page, "s.background && s.upright");
  assert.equal(waiting.animating, false, "the game's clock stands still");
  await page.waitForTimeout(300);
  const later = await state(page);
  assert.equal(later.time, waiting.time, "no game time passes while upright");
  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, "phone-upright.png") });

  // Turned: the prompt goes and the game runs on.
  await page.setViewportSize(SIDEWAYS);
  const turned = await waitForState(page, "!s.background && !s.upright");
  assert.equal(await promptShown(page), false);
  await waitForState(page, `s.time > ${turned.time + 0.2}`);
  // And upright again: back to waiting, taps on the prompt reach nothing.
  await page.setViewportSize(UPRIGHT);
  const again = await waitForState(page, "s.background && s.upright");
  await page.touchscreen.tap(195, 600);
  await page.waitForTimeout(300);
  const still = await state(page);
  assert.equal(still.scene, again.scene);
  assert.equal(still.time, again.time);
  assert.deepEqual(errors, []);
  await context.close();
});

test("sideways, the canvas fills the screen at 4:3 and a tap finds the first object", async () => {
  const { context, page, errors } = await phone(SIDEWAYS);
  assert.equal(await promptShown(page), false);
  const box = await page.locator("#canvas").boundingBox();
  assert.ok(Math.abs(box.height - SIDEWAYS.height) <= 1, `canvas height ${box.height}`);
  assert.ok(Math.abs(box.width - (SIDEWAYS.height * 4) / 3) <= 1, `canvas width ${box.width}`);
  assert.ok(Math.abs(box.x + box.width / 2 - SIDEWAYS.width / 2) <= 1, "centred");

  await openLevel1(page, { touch: true });
  const found = await findTarget(page, { touch: true });
  assert.equal(found.fields.found[0], 1, "the first object is found");
  assert.equal(found.target.index, 1);
  await waitForState(page, `s.time >= ${found.time + 0.25}`);
  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, "phone-sideways.png") });

  // The first touch asked for full screen and a landscape lock; what the browser allowed is
  // its own affair (headless Chromium may refuse the lock), but the request was made.
  const asked = await page.evaluate(() => window.hoPage);
  assert.ok(["done", "refused"].includes(asked.fullscreen), `full screen ${asked.fullscreen}`);
  assert.ok(["done", "refused", "unsupported"].includes(asked.orientationLock));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a mouse click asks for no full screen", async () => {
  const { context, page } = await openGame(shared.browser, shared.site.url,
    { viewport: { width: 1024, height: 768 } });
  await page.mouse.click(512, 384);
  await waitForState(page, "s.frames > 5");
  const asked = await page.evaluate(() => window.hoPage);
  assert.equal(asked.fullscreen, null);
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  assert.equal((await state(page)).upright, false, "a desktop window is never upright");
  await context.close();
});
