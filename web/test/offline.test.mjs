// Installable and offline: the page names its web app manifest (landscape, full screen, the
// generated icons); its service worker caches every part of the build once they have arrived,
// so that a reload with no network plays and has every level's pictures; and a new build's
// worker replaces the old build's cache.
//
// Usage: node --test web/test/offline.test.mjs
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, test } from "node:test";

import {
  findTarget, openLevel1, openPage, pollPage, siteAndBrowser, siteDir, waitForState,
} from "./play.mjs";

let copy;

// The tests serve a copy of the site, so that one of them can put a new build in place.
const shared = siteAndBrowser(() => {
  copy = mkdtempSync(path.join(os.tmpdir(), "ho-site-"));
  cpSync(siteDir, copy, { recursive: true });
  return copy;
});

after(() => rmSync(copy, { recursive: true, force: true }));

// Waits until a service worker controls the page and the build's cache holds every file.
async function waitForWorker(page) {
  return pollPage(page, async () => {
    if (!navigator.serviceWorker.controller) return null;
    const names = await caches.keys();
    if (names.length !== 1) return null;
    const files = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
    return files.length > 5 ? { names, files } : null;
  });
}

test("the manifest installs the game sideways and full screen with the generated icons", async () => {
  const manifest = JSON.parse(readFileSync(path.join(copy, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.name, "Hidden Objects");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.equal(manifest.start_url, "./");
  const sizes = manifest.icons.map((icon) => icon.sizes).sort();
  assert.deepEqual(sizes, ["192x192", "512x512"]);
  for (const icon of manifest.icons) {
    const png = readFileSync(path.join(copy, icon.src));
    assert.equal(png.subarray(1, 4).toString(), "PNG", icon.src);
    const width = png.readUInt32BE(16);
    assert.equal(`${width}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  const context = await shared.browser.newContext();
  const page = await context.newPage();
  await page.goto(shared.site.url);
  const linked = await page.evaluate(async () => {
    const link = document.querySelector("link[rel=manifest]");
    const response = await fetch(link.href);
    return { type: response.headers.get("content-type"), json: await response.json() };
  });
  assert.match(linked.type, /application\/manifest\+json/);
  assert.equal(linked.json.name, manifest.name);
  await context.close();
});

test("with no network a reload plays from the cache", async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const { page, errors } = await openPage(context, shared.site.url);
  const cached = await waitForWorker(page);
  for (const file of ["/", "/game_page.mjs", "/manifest.webmanifest", "/icon-192.png"]) {
    assert.ok(cached.files.includes(file), `${file} is cached: ${cached.files}`);
  }
  assert.ok(cached.files.some((f) => /^\/game\.[0-9a-f]{12}\.data$/.test(f)), "the data file");
  assert.ok(cached.files.some((f) => /^\/game\.[0-9a-f]{12}\.wasm$/.test(f)), "the program");
  assert.ok(cached.files.some((f) => /^\/later\.[0-9a-f]{12}\.data$/.test(f)), "the later part");
  assert.ok(cached.files.some((f) => /^\/loading\.[0-9a-f]{12}\.png$/.test(f)), "the loading picture");

  await context.setOffline(true);
  await page.reload();
  await waitForState(page, "s.launched && s.scene === 'HelloWorld' && s.timings.first_frame_ms > 0",
    60_000);
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  // Every level's picture and objects are in the file system, from the cached later part.
  await waitForState(page, "s.later_files", 30_000);
  const pictures = await page.evaluate(() => {
    const files = window.Module.FS.readdir("/assets");
    const picture = (n) => files.includes(`BG${n}.png`) &&
      window.Module.FS.stat(`/assets/BG${n}.png`).size > 0;
    const objects = (n) => files.filter((f) => f.startsWith(`level_${n}_`)).length;
    return Array.from({ length: 10 }, (_, i) => [picture(i + 1), objects(i + 1)]);
  });
  assert.deepEqual(pictures, Array.from({ length: 10 }, () => [true, 20]));
  await openLevel1(page);
  const found = await findTarget(page);
  assert.equal(found.fields.found[0], 1, "a find plays offline");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a new build's worker replaces the old build's cache", async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const { page } = await openPage(context, shared.site.url);
  const old = await waitForWorker(page);
  assert.equal(old.names.length, 1);

  // A new build: the same files under a new build name, as a rebuild with a change gives.
  const renamed = `${old.names[0].slice(-12, -6)}newbld`;
  for (const file of ["index.html", "sw.js"]) {
    const text = readFileSync(path.join(copy, file), "utf8");
    writeFileSync(path.join(copy, file), text.replaceAll(old.names[0].slice(-12), renamed));
    rmSync(path.join(copy, `${file}.br`), { force: true });
    rmSync(path.join(copy, `${file}.gz`), { force: true });
  }
  await page.reload();
  await pollPage(page, async (name) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === name;
  }, `hidden-objects-${renamed}`);
  assert.deepEqual(await page.evaluate(() => caches.keys()), [`hidden-objects-${renamed}`]);
  await waitForState(page, "s.launched && s.timings.first_frame_ms > 0", 60_000);
  await context.close();
});
