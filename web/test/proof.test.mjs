// Browser test of the toolchain check: the page loads in headless Chromium, the program draws
// its rectangle on a 4:3 canvas fitted to the window, and clicks and touches arrive in the
// 1024x768 design space. Saves a screenshot of what the page shows.
//
// Usage: node --test web/test/proof.test.mjs
// WEB_SITE_DIR and WEB_SCREENSHOT_DIR override the folders it reads and writes.
import assert from "node:assert/strict";
import { existsSync, mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startServer } from "../serve.mjs";
import { launchChromium } from "./browser.mjs";
import { decodePng } from "./png.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const siteDir = process.env.WEB_SITE_DIR ?? path.join(repo, "build/web/site");
const screenshotDir = process.env.WEB_SCREENSHOT_DIR ?? path.join(repo, "build/web/screenshots");

const DESIGN = { width: 1024, height: 768 };
const BACKGROUND = [24, 32, 64];
const TARGET_IDLE = [255, 140, 0];
const TARGET_HIT = [40, 200, 90];

let server;
let siteUrl;
let browser;

before(async () => {
  assert.ok(existsSync(path.join(siteDir, "proof.html")), `no page in ${siteDir}: build first`);
  ({ server, url: siteUrl } = await startServer(siteDir, 0));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

// Opens the page in a fresh context and waits until the program has drawn a frame.
// Returns the page, the milliseconds from navigation to that frame, and the page's errors.
async function openPage(contextOptions) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(siteUrl + "proof.html");
  const handle = await page.waitForFunction(
    () => window.gameState && window.gameState().frames > 0 && performance.now(),
    null,
    { timeout: 30_000 },
  );
  const firstFrameMs = await handle.jsonValue();
  return { context, page, firstFrameMs, errors };
}

// The canvas as a person sees it, and a function from design points to its pixels.
async function canvasPicture(page) {
  const box = await page.locator("#canvas").boundingBox();
  const picture = decodePng(await page.locator("#canvas").screenshot());
  const colourAt = (x, y) =>
    picture.pixel(
      Math.floor((x / DESIGN.width) * picture.width),
      Math.floor((y / DESIGN.height) * picture.height),
    );
  return { box, colourAt };
}

function assertColour(actual, expected, where) {
  const close = expected.every((channel, i) => Math.abs(actual[i] - channel) <= 3);
  assert.ok(close, `${where}: colour ${actual.slice(0, 3)} instead of ${expected}`);
}

function pagePoint(box, x, y) {
  return [box.x + (x / DESIGN.width) * box.width, box.y + (y / DESIGN.height) * box.height];
}

// Waits until a condition on the state hook's report `s` holds, and returns that report.
async function waitForState(page, condition) {
  await page.waitForFunction(`(() => { const s = window.gameState(); return ${condition}; })()`,
    null, { timeout: 5_000 });
  return page.evaluate(() => window.gameState());
}

test("the program starts with SDL and its helper libraries working", async (t) => {
  const { context, page, firstFrameMs, errors } = await openPage({
    viewport: { width: 1280, height: 720 },
  });
  t.diagnostic(`first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
  const state = await page.evaluate(() => window.gameState());
  t.diagnostic(`renderer ${state.renderer}, SDL ${state.sdl}`);
  assert.deepEqual(state.output, [DESIGN.width, DESIGN.height]);
  assert.match(state.sdl, /^2\./);
  assert.deepEqual(
    { png: state.image.png, jpg: state.image.jpg, ttf: state.ttf.ready, mp3: state.mixer.mp3,
      ogg: state.mixer.ogg },
    { png: true, jpg: true, ttf: true, mp3: true, ogg: true },
  );
  const later = await waitForState(page, `s.frames > ${state.frames + 5}`);
  assert.ok(later.frames > state.frames, "the main loop keeps drawing");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the canvas keeps 4:3 and fills the window's shorter side", async () => {
  const cases = [
    { viewport: { width: 1280, height: 720 }, canvas: { x: 160, y: 0, width: 960, height: 720 } },
    { viewport: { width: 600, height: 900 }, canvas: { x: 0, y: 225, width: 600, height: 450 } },
    { viewport: { width: 1024, height: 768 }, canvas: { x: 0, y: 0, width: 1024, height: 768 } },
  ];
  for (const { viewport, canvas } of cases) {
    const { context, page } = await openPage({ viewport });
    const box = await page.locator("#canvas").boundingBox();
    for (const key of Object.keys(canvas)) {
      assert.ok(Math.abs(box[key] - canvas[key]) <= 1,
        `${viewport.width}x${viewport.height}: canvas ${key} ${box[key]}, expected ${canvas[key]}`);
    }
    await context.close();
  }
});

test("a click on the rectangle lands in design space and changes what is drawn", async () => {
  const { context, page } = await openPage({ viewport: { width: 1280, height: 720 } });
  let { box, colourAt } = await canvasPicture(page);
  const state = await page.evaluate(() => window.gameState());
  const [tx, ty, tw, th] = state.target;
  const centre = [tx + tw / 2, ty + th / 2];
  assertColour(colourAt(...centre), TARGET_IDLE, "rectangle before the click");
  assertColour(colourAt(20, 20), BACKGROUND, "background");

  await page.mouse.click(...pagePoint(box, ...centre));
  let after = await waitForState(page, "s.clicks === 1");
  assert.equal(after.hits, 1);
  assert.ok(Math.abs(after.last[0] - centre[0]) <= 1 && Math.abs(after.last[1] - centre[1]) <= 1,
    `click arrived at ${after.last}, expected ${centre}`);
  await waitForState(page, `s.frames > ${after.frames + 1}`);
  ({ colourAt } = await canvasPicture(page));
  assertColour(colourAt(...centre), TARGET_HIT, "rectangle after the click");

  // Just outside the rectangle's left edge: counted as a click, not as a hit.
  await page.mouse.click(...pagePoint(box, tx - 4, ty + th / 2));
  after = await waitForState(page, "s.clicks === 2");
  assert.equal(after.hits, 1);

  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, "proof.png") });
  await context.close();
});

test("a touch on the rectangle counts as a click", async () => {
  const { context, page } = await openPage({
    viewport: { width: 800, height: 600 },
    hasTouch: true,
    isMobile: true,
  });
  const { box } = await canvasPicture(page);
  const [tx, ty, tw, th] = (await page.evaluate(() => window.gameState())).target;
  await page.touchscreen.tap(...pagePoint(box, tx + tw / 2, ty + th / 2));
  const after = await waitForState(page, "s.hits === 1");
  assert.equal(after.clicks, 1, "one touch is one click");
  await context.close();
});
