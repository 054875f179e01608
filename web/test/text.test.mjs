// The browser draws the level's texts as the desktop does: every text the labels can show
// measures, with the browser's cut fonts, exactly the size the desktop's SDL backend measures
// with the full faces (label-texts --sizes writes those); both set text with the engine's own
// layout. The clock's face kerns digits 5 px closer after the colon; without that kerning the
// browser once drew "01: 57", 5 px wider than the desktop.
// Saves the level's clock as web-clock.png.
//
// Usage: node --test web/test/text.test.mjs
// WEB_LABEL_SIZES names the desktop's sizes (build/webnative/label_sizes.json by default).
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { before, test } from "node:test";

import {
  openGame, openLevel1, repo, scenePointToPage, screenshotDir, siteAndBrowser, waitForState,
} from "./play.mjs";

const sizesFile = process.env.WEB_LABEL_SIZES ?? path.join(repo, "build/webnative/label_sizes.json");

const shared = siteAndBrowser();

before(() => {
  assert.ok(existsSync(sizesFile), `no desktop text sizes in ${sizesFile}: build first`);
});

test("every label text has the desktop's size in the browser", async (t) => {
  const desktop = JSON.parse(readFileSync(sizesFile, "utf8")).fonts;
  const { context, page, errors } = await openGame(shared.browser, shared.site.url,
    { viewport: { width: 1024, height: 768 } });
  const measured = await page.evaluate((groups) => {
    const size = Module.cwrap("web_text_size", "string", ["string", "string", "number"]);
    return groups.map((g) => Object.fromEntries(
      Object.keys(g.texts).map((text) => [text, JSON.parse(size(text, g.font, g.size))])));
  }, desktop);
  let compared = 0;
  const differing = [];
  desktop.forEach((group, i) => {
    for (const [text, want] of Object.entries(group.texts)) {
      ++compared;
      const got = measured[i][text];
      if (got[0] !== want[0] || got[1] !== want[1]) {
        differing.push(`${group.font} '${text}': browser ${got}, desktop ${want}`);
      }
    }
  });
  t.diagnostic(`${compared} texts compared, ${differing.length} of another size`);
  assert.ok(compared > 100);
  assert.deepEqual(differing, []);

  // The clock as the player sees it, for a look.
  const level = await openLevel1(page);
  const s = await waitForState(page, `s.nodes.timer_label.text === '01:57'`, 10_000);
  const box = s.nodes.timer_label.box;
  const [x0, y0] = await scenePointToPage(page, s, [box[0] - 20, box[1] + box[3] + 10]);
  const [x1, y1] = await scenePointToPage(page, s, [box[0] + box[2] + 20, box[1] - 10]);
  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({
    path: path.join(screenshotDir, "web-clock.png"),
    clip: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 },
  });
  assert.ok(level.scene === "Level_1");
  assert.deepEqual(errors, []);
  await context.close();
});
