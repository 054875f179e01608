// Saving progress in the browser when its storage fails: IndexedDB made to abort, to hang or
// to be missing from the page before the game starts. A save that fails is counted, the page
// says "progress cannot be saved in this browser", the next save tries again, and nothing
// waits for ever behind a save that never ends.
//
// Usage: node --test web/test/saving.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  collectErrors, findTarget, openLevel1, screenshotDir, siteAndBrowser, waitForState,
} from "./play.mjs";

const shared = siteAndBrowser();

// A save neither done nor failed counts as failed after this long (web/browser_store.cpp).
const SAVE_TIMEOUT_MS = 10_000;
const LINE = "progress cannot be saved in this browser";

// Installed before the page's scripts: while window.hoStorage is "full" every write of a
// read-write transaction succeeds and the transaction then aborts, as a commit over a full
// quota does, which reports nothing but the abort; while it is "hanging" a read-write
// transaction never answers at all.
function breakStorage() {
  window.hoStorage = "working";
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    if (mode === "readwrite" && window.hoStorage === "hanging") {
      const request = () => ({});
      const store = { put: request, delete: request, get: request, index: () => ({}) };
      return { objectStore: () => store, addEventListener() {}, abort() {} };
    }
    return transaction.call(this, names, mode, ...rest);
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    if (window.hoStorage === "full") {
      const t = this.transaction;
      request.addEventListener("success", () => t.abort());
    }
    return request;
  };
}

async function openBrokenGame(storage) {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.addInitScript(breakStorage);
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.addInitScript((mode) => { window.hoStorage = mode; }, storage);
  await page.goto(shared.site.url);
  const first = await waitForState(page, "s.launched && s.scene === 'HelloWorld'", 60_000);
  return { context, page, errors, first };
}

const lineShown = (page) => page.locator("#saving").isVisible();

test("saves that fail are counted, told on the page, and retried at the next save",
  { timeout: 120_000 }, async () => {
  for (const storage of ["full", "hanging"]) {
    const { context, page, errors, first } = await openBrokenGame(storage);
    assert.equal(first.store.state, "persistent", `${storage}: the empty storage loads`);
    assert.equal(await lineShown(page), false, `${storage}: nothing to tell before a save`);
    await openLevel1(page);

    // The first save fails; a second one, made while the first may still be under way, is
    // not kept waiting behind it for ever.
    await findTarget(page);
    await findTarget(page);
    const failed = await waitForState(page,
      "s.store.sync_failures >= 1 && s.store.cannot_save", SAVE_TIMEOUT_MS + 5_000);
    assert.equal(failed.store.state, "persistent");
    assert.ok(failed.store.synced < failed.store.flushes, `${storage}: nothing counted as saved`);
    await page.locator("#saving").waitFor({ state: "visible", timeout: 2_000 });
    assert.equal(await page.locator("#saving").innerText(), LINE);
    if (storage === "full") {
      mkdirSync(screenshotDir, { recursive: true });
      await page.screenshot({ path: path.join(screenshotDir, "web_cannot_save.png") });
    }
    // Every save made so far has ended, each one failed.
    const ended = await waitForState(page,
      `s.store.sync_failures >= 2 || s.store.synced >= s.store.flushes`, SAVE_TIMEOUT_MS + 5_000);
    assert.equal(ended.store.synced, 0, `${storage}: no save reached the storage`);

    // Room comes back: the next save stores everything, and the line goes.
    await page.evaluate(() => { window.hoStorage = "working"; });
    const third = await findTarget(page);
    const saved = await waitForState(page,
      `s.store.synced >= ${third.store.flushes} && !s.store.cannot_save`, SAVE_TIMEOUT_MS + 5_000);
    assert.equal(saved.store.values.get_score, 30);
    await page.locator("#saving").waitFor({ state: "hidden", timeout: 2_000 });

    // The next visit (with storage that works) finds the score.
    await page.close();
    const next = await context.newPage();
    const nextErrors = collectErrors(next);
    await next.goto(shared.site.url);
    const reloaded = await waitForState(next, "s.launched", 60_000);
    assert.equal(reloaded.store.state, "persistent");
    assert.equal(reloaded.store.values.get_score, 30, `${storage}: the score is kept`);
    assert.equal(await lineShown(next), false);
    assert.deepEqual([...errors, ...nextErrors], [], storage);
    await context.close();
  }
});

test("without the browser's storage the game plays, keeping progress for the session, and says so",
  { timeout: 60_000 }, async () => {
  const ways = {
    // As in a browser mode that refuses storage: opening a database throws.
    "opening refused": () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException("storage is not allowed", "SecurityError");
      };
    },
    // A browser with no IndexedDB at all.
    "no IndexedDB": () => {
      Object.defineProperty(window, "indexedDB", { configurable: true, get: () => undefined });
    },
  };
  for (const [way, install] of Object.entries(ways)) {
    const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
    await context.addInitScript(install);
    const page = await context.newPage();
    const errors = collectErrors(page);
    await page.goto(shared.site.url);
    const s = await waitForState(page, "s.launched && s.scene === 'HelloWorld'", 60_000);
    assert.equal(s.store.state, "session-only", way);
    assert.equal(s.store.cannot_save, true, way);
    await page.locator("#saving").waitFor({ state: "visible", timeout: 2_000 });
    assert.equal(await page.locator("#saving").innerText(), LINE, way);
    await openLevel1(page);
    const found = await findTarget(page);
    assert.equal(found.store.values.get_score, 10, way);
    assert.equal(found.store.synced, 0,
      `${way}: nothing is written back over the storage it could not read`);
    assert.deepEqual(errors, [], way);
    await context.close();
  }
});
