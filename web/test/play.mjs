// What the browser tests share: the site and its server, the page's state hook, and playing
// the game through the canvas as a person would.
import assert from "node:assert/strict";
import { existsSync, readdirSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { after, before } from "node:test";

import { startServer } from "../serve.mjs";
import { launchChromium } from "./browser.mjs";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const siteDir = process.env.WEB_SITE_DIR ?? path.join(repo, "build/web/site");
export const screenshotDir =
  process.env.WEB_SCREENSHOT_DIR ?? path.join(repo, "build/web/screenshots");

// Design coordinates: 1024 x 768, origin bottom left.
export const DESIGN = { width: 1024, height: 768 };
// The title's entrance animations are over after 2.0 s of game time.
export const TITLE_SETTLED_SECONDS = 2.2;

// Serves `root` (the built site by default); resolves to { server, url, stats, close }.
export async function serveSite(root = siteDir) {
  assert.ok(existsSync(path.join(root, "index.html")), `no page in ${root}: build first`);
  const served = await startServer(root, 0);
  return { ...served, close: () => new Promise((resolve) => served.server.close(resolve)) };
}

// The served site and a Chromium for the tests of the calling file: `site` and `browser` are
// set before its first test and closed after its last. `prepare` may make the folder to serve.
export function siteAndBrowser(prepare = () => siteDir) {
  const shared = { site: null, browser: null };
  before(async () => {
    shared.site = await serveSite(await prepare());
    shared.browser = await launchChromium();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.site?.close();
  });
  return shared;
}

// The site's file for a program file the page asks for ("game.wasm" -> "game.<hash>.wasm").
export function siteFile(name, root = siteDir) {
  const ext = path.extname(name);
  const pattern = new RegExp(`^${path.basename(name, ext)}\\.[0-9a-f]{12}\\${ext}$`);
  const found = readdirSync(root).filter((file) => pattern.test(file));
  assert.equal(found.length, 1, `one ${name} in ${root}: ${found}`);
  return found[0];
}

export function kib(name, root = siteDir) {
  return `${(statSync(path.join(root, name)).size / 1024).toFixed(0)} KiB`;
}

export async function state(page) {
  return page.evaluate(() => window.gameState());
}

// Waits until a condition on the state hook's report `s` holds, and returns that report.
export async function waitForState(page, condition, timeout = 10_000) {
  await page.waitForFunction(
    `(() => { const s = window.gameState && window.gameState(); return !!s && (${condition}); })()`,
    null,
    { timeout },
  );
  return state(page);
}

// Collects a page's errors; program log lines come as warnings and are not errors.
export function collectErrors(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  return errors;
}

// Opens the game in a page of `context` and waits for the title screen's first frame.
export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(url);
  const first = await waitForState(page,
    "s.launched && s.scene === 'HelloWorld' && s.timings.first_frame_ms > 0", 60_000);
  return { page, errors, first };
}

// Opens the game in a fresh context of `browser`.
export async function openGame(browser, url, contextOptions = {}) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 720 },
    ...contextOptions,
  });
  return { context, ...(await openPage(context, url)) };
}

// The page point of a point in the game's scene (window pixels of the 1024x768 drawing
// buffer, origin bottom left), through the canvas as the page lays it out.
export async function scenePointToPage(page, s, [x, y]) {
  const box = await page.locator("#canvas").boundingBox();
  const { width, height } = s.fields.win_size;
  return [box.x + (x / width) * box.width, box.y + (1 - y / height) * box.height];
}

export function designToScene(s, [x, y]) {
  const { width, height } = s.fields.win_size;
  return [(x / DESIGN.width) * width, (y / DESIGN.height) * height];
}

function centre(box) {
  return [box[0] + box[2] / 2, box[1] + box[3] / 2];
}

async function press(page, [x, y], touch) {
  if (touch) {
    await page.touchscreen.tap(x, y);
  } else {
    await page.mouse.click(x, y);
  }
}

// Presses the centre of the running screen's node `name` (a field name of its description)
// with the mouse, or with a finger when `touch` is set.
export async function pressNode(page, name, { touch = false } = {}) {
  const s = await state(page);
  const node = name.split(/[[\].]/).filter(Boolean).reduce((at, key) => at?.[key], s.nodes);
  assert.ok(node, `${s.scene} has no node ${name}`);
  await press(page, await scenePointToPage(page, s, centre(node.box)), touch);
}

// From the title to level 1 through the play button and the level card.
export async function openLevel1(page, { touch = false } = {}) {
  await waitForState(page, `s.time >= ${TITLE_SETTLED_SECONDS}`);
  await pressNode(page, "play_item", { touch });
  await waitForState(page, "s.scene === 'Level_Screen' && !s.fading");
  await waitForState(page, "s.nodes.level_cards[0].actions === 0");
  await pressNode(page, "level_cards[0]", { touch });
  return waitForState(page, "s.scene === 'Level_1' && !s.fading");
}

// Presses the object the level asks for now, where the level put it; returns the state once
// the find has scored.
export async function findTarget(page, { touch = false } = {}) {
  const s = await state(page);
  assert.ok(s.target, `${s.scene} asks for no object`);
  const score = s.fields.score;
  await press(page, await scenePointToPage(page, s, designToScene(s, s.target.design)), touch);
  return waitForState(page, `s.fields.score === ${score + 10}`);
}

// Polls `fn` (evaluated in the page, may be async) until it returns a truthy value, and
// returns that value.
export async function pollPage(page, fn, arg, timeout = 30_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
