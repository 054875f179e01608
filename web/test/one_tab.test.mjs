// One tab plays: a second tab of the game waits with "open in another tab" and a button to
// play there; the hand-over lets the first tab save and stop before the second loads the
// store, so nothing the first tab did is undone.
//
// Usage: node --test web/test/one_tab.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  collectErrors, findTarget, openLevel1, openPage, siteAndBrowser, state, waitForState,
} from "./play.mjs";

const shared = siteAndBrowser();

async function waitingPage(context) {
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(shared.site.url);
  await page.locator("#elsewhere").waitFor({ state: "visible" });
  return { page, errors };
}

test("a second tab waits; playing there hands over without undoing the first tab", async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const first = await openPage(context, shared.site.url);
  assert.equal(await first.page.locator("#elsewhere").isVisible(), false);

  // Opened while the first plays: it shows the notice and loads nothing of the game.
  const second = await waitingPage(context);
  assert.match(await second.page.locator("#elsewhere").innerText(), /open in another tab/);
  assert.equal(await second.page.evaluate(() => typeof window.gameState), "undefined",
    "the waiting tab has not started the game");

  // The first tab finishes level 1: the second level opens, the best score is kept. (The
  // browser runs the frames of the tab in front only, as a player sees one tab at a time.)
  await first.page.bringToFront();
  await openLevel1(first.page);
  for (let k = 0; k < 10; ++k) await findTarget(first.page);
  const done = await waitForState(first.page,
    "s.store.values.get_LVL2_UNLOCK === 1 && s.store.synced >= s.store.flushes", 15_000);
  assert.equal(done.store.values.get_LVL1_SCORE, 100);

  // Play here: the first tab stops and shows the notice; the second starts with its progress.
  await second.page.bringToFront();
  await second.page.locator("#play-here").click();
  const taken = await waitForState(second.page,
    "s.launched && s.scene === 'HelloWorld' && s.timings.first_frame_ms > 0", 60_000);
  assert.equal(taken.store.values.get_LVL2_UNLOCK, 1);
  assert.equal(taken.store.values.get_LVL1_SCORE, 100);
  const stopped = await state(first.page);
  assert.equal(stopped.handed_over, true);
  assert.equal(stopped.background, true);
  assert.equal(stopped.store.state, "handed-over");
  assert.equal(await first.page.locator("#elsewhere").isVisible(), true);

  // A find in the second tab, then a reload: level 2 stays open, the best score stays.
  await openLevel1(second.page);
  await findTarget(second.page);
  await waitForState(second.page, "s.store.synced >= s.store.flushes");
  // The stopped first tab writes nothing more, hidden or not.
  await first.page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
  const quiet = await state(first.page);
  assert.equal(quiet.store.synced, stopped.store.synced);
  await second.page.reload();
  const reloaded = await waitForState(second.page, "s.launched", 60_000);
  assert.equal(reloaded.store.values.get_LVL2_UNLOCK, 1);
  assert.equal(reloaded.store.values.get_LVL1_SCORE, 100);
  assert.deepEqual(first.errors, []);
  assert.deepEqual(second.errors, []);
  await context.close();
});

test("a tab that handed over plays again after a reload that takes the game back", async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const first = await openPage(context, shared.site.url);
  const second = await waitingPage(context);
  await second.page.bringToFront();
  await second.page.locator("#play-here").click();
  await waitForState(second.page, "s.launched && s.timings.first_frame_ms > 0", 60_000);
  await openLevel1(second.page);
  await findTarget(second.page);
  await waitForState(second.page, "s.store.synced >= s.store.flushes");

  // The first tab's button reloads it, asks for the game back and reads the new progress.
  await first.page.bringToFront();
  await first.page.locator("#play-here").click();
  const back = await waitForState(first.page,
    "s.launched && s.timings.first_frame_ms > 0 && !s.handed_over", 60_000);
  assert.equal(back.store.values.get_score, 10, "the second tab's find is there");
  await waitForState(second.page, "s.handed_over");
  assert.equal(await second.page.locator("#elsewhere").isVisible(), true);
  await context.close();
});
