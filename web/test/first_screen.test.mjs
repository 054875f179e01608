// The browser starts on what the title needs: the loading screen (the title's picture and a
// progress bar) shows from the page's first bytes, the game's first frame comes before the
// pack's later part has arrived, and a tap made before it is in waits, with the bar, until
// the pictures are there: the screens it opens never miss one. The split itself
// (web/split_pack.mjs) and the page's reading of the later part (web/page/pack_loader.mjs)
// are checked on a small pack of their own.
//
// Usage: node --test web/test/first_screen.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { writeLaterPart } from "../page/pack_loader.mjs";
import {
  TITLE_SETTLED_SECONDS, collectErrors, pressNode, repo, siteAndBrowser, state, waitForState,
} from "./play.mjs";

const shared = siteAndBrowser();

// Holds the answers to requests for files matching `pattern` until release() is called.
async function holdRequests(page, pattern) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const seen = [];
  await page.route(pattern, async (route) => {
    seen.push(new URL(route.request().url()).pathname);
    await released;
    await route.continue();
  });
  return { release, seen };
}

// The program's log lines about pictures it could not load.
function missingPictures(page) {
  const lines = [];
  page.on("console", (message) => {
    if (/cannot load/.test(message.text())) lines.push(message.text());
  });
  return lines;
}

test("the loading screen shows the title's picture and a bar before the program arrives",
  async () => {
    const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    const errors = collectErrors(page);
    const wasm = await holdRequests(page, /\/game\.[0-9a-f]{12}\.wasm$/);
    await page.goto(shared.site.url);
    const loading = await page.waitForFunction(async () => {
      const screen = document.getElementById("loading");
      const url = /url\("?([^")]+)"?\)/.exec(screen.style.backgroundImage)?.[1];
      if (!url) return null;
      const picture = new Image();
      picture.src = url;
      await picture.decode();
      const box = screen.getBoundingClientRect();
      const bar = document.getElementById("progress");
      return {
        url, shown: !screen.hidden && box.width > 0, size: [picture.width, picture.height],
        bar: !bar.hidden, label: bar.querySelector(".label").textContent,
      };
    });
    const seen = await loading.jsonValue();
    assert.match(seen.url, /^loading\.[0-9a-f]{12}\.png$/);
    assert.equal(seen.shown, true);
    assert.deepEqual(seen.size, [1024, 768], "the title's full-screen background");
    assert.equal(seen.bar, true);
    assert.match(seen.label, /^Loading… \d+%$/);

    wasm.release();
    await waitForState(page, "s.launched && s.timings.first_frame_ms > 0", 60_000);
    assert.equal(await page.locator("#loading").isHidden(), true, "the game replaces it");
    assert.equal(await page.locator("#progress").isHidden(), true);
    assert.deepEqual(errors, []);
    await context.close();
  });

test("the title plays before the later pictures arrive; an early tap waits for them", async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const errors = collectErrors(page);
  const missing = missingPictures(page);
  const later = await holdRequests(page, /\/later\.[0-9a-f]{12}\.data$/);
  await page.goto(shared.site.url);

  const first = await waitForState(page,
    `s.launched && s.scene === 'HelloWorld' && s.time >= ${TITLE_SETTLED_SECONDS}`, 60_000);
  assert.equal(first.later_files, false, "the first frame does not wait for the later part");
  assert.equal(later.seen.length, 1, "the later part is asked for once the title runs");

  // The play button, pressed before the pictures of level select are in: nothing opens yet,
  // and the bar says what the game waits for.
  await pressNode(page, "play_item");
  const waiting = await waitForState(page, `s.time >= ${first.time + 1.5}`);
  assert.equal(waiting.scene, "HelloWorld");
  assert.ok(waiting.held_input > 0, "the tap is held");
  assert.equal(await page.locator("#progress").isVisible(), true);
  assert.match(await page.locator("#progress .label").textContent(), /^Loading pictures… \d+%$/);

  later.release();
  await waitForState(page, "s.later_files && s.scene === 'Level_Screen' && !s.fading", 30_000);
  assert.equal(await page.locator("#progress").isHidden(), true);
  await waitForState(page, "s.nodes.level_cards[0].actions === 0");
  await pressNode(page, "level_cards[0]");
  const level = await waitForState(page, "s.scene === 'Level_1' && !s.fading");
  // A frame of the level drawn, then every picture it asked for was there.
  await waitForState(page, `s.time >= ${level.time + 0.5}`);
  assert.deepEqual(missing, []);
  assert.deepEqual(errors, []);
  assert.equal((await state(page)).held_input, 0);
  await context.close();
});

test("the pack splits into the first part and a later part the page reads back", () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "ho-split-"));
  try {
    const pack = path.join(dir, "pack");
    mkdirSync(path.join(pack, "fonts"), { recursive: true });
    const files = {
      "title.png": "title picture", "BG1.png": "level one", "BG2.png": "level two",
      "fonts/face.ttf": "a face", "settings.txt": "key=value", ".stamp": "",
    };
    for (const [name, text] of Object.entries(files)) {
      writeFileSync(path.join(pack, name), text);
    }
    const split = (parts) => {
      if (parts) writeFileSync(path.join(pack, ".web-parts.json"), JSON.stringify(parts));
      execFileSync(process.execPath, [path.join(repo, "web/split_pack.mjs"), "--pack", pack,
        "--first", path.join(dir, "first"), "--out", path.join(dir, "out")], { stdio: "pipe" });
      const written = {};
      const fs = {
        mkdirTree: () => {},
        writeFile: (file, bytes) => {
          written[file] = Buffer.from(bytes).toString();
        },
      };
      const buffer = new Uint8Array(readFileSync(path.join(dir, "out/later.data"))).buffer;
      writeLaterPart(fs, "/assets", buffer);
      const first = readdirSync(path.join(dir, "first"), { recursive: true })
        .filter((name) => name.includes(".") && name !== ".mixing-rate").sort();
      const rate = readFileSync(path.join(dir, "first/.mixing-rate"), "utf8");
      return { first, written, buffer, rate };
    };

    // Without a parts file everything comes first, the later part is empty, and the sound is
    // mixed at 44.1 kHz.
    const whole = split(null);
    assert.deepEqual(whole.first, ["BG1.png", "BG2.png", "fonts/face.ttf", "settings.txt",
      "title.png"]);
    assert.deepEqual(whole.written, {});
    assert.equal(whole.rate, "44100\n");

    // The parts' mixing rate goes to the first part; one that is missing, not a whole number
    // or outside 8 ... 48 kHz gives 44.1 kHz.
    const rates = [[22050, "22050"], [48000, "48000"], [undefined, "44100"], ["22050", "44100"],
      [22050.5, "44100"], [96000, "44100"], [0, "44100"], [null, "44100"]];
    for (const [given, rate] of rates) {
      assert.equal(split({ later: [], mixing_rate: given }).rate, `${rate}\n`, String(given));
    }

    // Named files (one the pack lacks) go later, byte for byte; dot files go nowhere.
    const parts = split({ later: ["BG1.png", "BG2.png", "BG3.png"], loading_picture: "title.png" });
    assert.deepEqual(parts.first, ["fonts/face.ttf", "settings.txt", "title.png"]);
    assert.deepEqual(parts.written,
      { "/assets/BG1.png": "level one", "/assets/BG2.png": "level two" });
    assert.equal(readFileSync(path.join(dir, "out/loading.png"), "utf8"), "title picture");

    // A later part cut short, or longer than its index says, is refused whole.
    const cases = [
      { name: "empty", bytes: parts.buffer.slice(0, 2), error: /empty/ },
      { name: "index cut off", bytes: parts.buffer.slice(0, 10), error: /index is cut off/ },
      { name: "bytes cut off", bytes: parts.buffer.slice(0, -1), error: /index says/ },
      {
        name: "extra bytes",
        bytes: new Uint8Array([...new Uint8Array(parts.buffer), 0]).buffer,
        error: /index says/,
      },
    ];
    for (const c of cases) {
      const written = [];
      const fs = { mkdirTree: () => {}, writeFile: (file) => written.push(file) };
      assert.throws(() => writeLaterPart(fs, "/assets", c.bytes), c.error, c.name);
      assert.deepEqual(written, [], `${c.name}: nothing is written`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
