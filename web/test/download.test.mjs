// The download, measured as a player on a 10 Mbit/s link with 40 ms latency would see it
// (Chromium's network emulation): the bytes a first visit and a reload transfer, and the time
// to the game's first frame. The figures are reported, not asserted; what is asserted is how
// the server and the page make them small: precompressed answers chosen by Accept-Encoding,
// validators that answer a revalidation with 304, fingerprinted files cached for good, and a
// reload that fetches none of the large files again. The first frame is also measured over
// slow 3G (1.6 Mbit/s, 150 ms) and 10 Mbit/s, with the time the pack's later part is in.
//
// Usage: node --test web/test/download.test.mjs
import assert from "node:assert/strict";
import { readFileSync, statSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { pollPage, siteAndBrowser, siteDir, siteFile, waitForState } from "./play.mjs";

const LINK = { latency: 40, bitsPerSecond: 10_000_000 };
const LINKS = [
  { name: "slow 3G", latency: 150, bitsPerSecond: 1_600_000 },
  { name: "10 Mbit/s", latency: 40, bitsPerSecond: 10_000_000 },
];

const shared = siteAndBrowser();

const mb = (bytes) => `${(bytes / 1_000_000).toFixed(2)} MB`;
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

// Records every response the page's network stack sees and the bytes each one transferred.
async function recordNetwork(page, link = LINK) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false,
    latency: link.latency,
    downloadThroughput: link.bitsPerSecond / 8,
    uploadThroughput: link.bitsPerSecond / 8,
  });
  const responses = new Map();
  cdp.on("Network.responseReceived", ({ requestId, response }) => {
    responses.set(requestId, {
      url: new URL(response.url).pathname,
      status: response.status,
      encoding: response.headers["content-encoding"] ?? response.headers["Content-Encoding"],
      fromCache: response.fromDiskCache || response.fromServiceWorker ||
        response.fromPrefetchCache || false,
      bytes: 0,
    });
  });
  cdp.on("Network.loadingFinished", ({ requestId, encodedDataLength }) => {
    const entry = responses.get(requestId);
    if (entry) entry.bytes = encodedDataLength;
  });
  return {
    responses: () => [...responses.values()],
    total: () => [...responses.values()].reduce((sum, r) => sum + r.bytes, 0),
    clear: () => responses.clear(),
  };
}

test("a first visit and a reload on a 10 Mbit/s link", async (t) => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const network = await recordNetwork(page);
  shared.site.stats.reset();

  await page.goto(shared.site.url);
  const first = await waitForState(page, "s.launched && s.timings.first_frame_ms > 0", 60_000);
  const firstBytes = network.total();
  const firstServed = shared.site.stats.bytes;
  const big = ["game.wasm", "game.data", "game.js"].map((name) => `/${siteFile(name)}`);
  const firstBig = network.responses().filter((r) => big.includes(r.url));
  assert.equal(firstBig.length, 3, "the page loads the fingerprinted files");
  for (const r of firstBig) assert.equal(r.encoding, "br", `${r.url} comes brotli-compressed`);

  // The pictures after the title, fetched by the page behind the title.
  await page.waitForFunction(() => window.hoPage.later === "in", null, { timeout: 60_000 });
  const laterServed = shared.site.stats.bytes - firstServed;
  // The service worker caches the build from the browser's cache, not over the network.
  await pollPage(page, async () => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length > 5);
  const workerServed = shared.site.stats.bytes - firstServed - laterServed;

  network.clear();
  shared.site.stats.reset();
  await page.reload();
  const again = await waitForState(page, "s.launched && s.timings.first_frame_ms > 0", 60_000);
  const reloadBytes = network.total();
  const reloadServed = shared.site.stats.bytes;
  for (const r of network.responses().filter((x) => big.includes(x.url))) {
    assert.equal(r.fromCache, true, `${r.url} is not fetched again`);
  }

  const sizes = big.map((file) => {
    const plain = statSync(path.join(siteDir, file)).size;
    const br = statSync(path.join(siteDir, `${file}.br`)).size;
    return `${file.slice(1)} ${mb(plain)} (${mb(br)} brotli)`;
  });
  t.diagnostic(`files: ${sizes.join(", ")}`);
  t.diagnostic(`first visit: ${mb(firstBytes)} transferred (server wrote ${mb(firstServed)}), ` +
    `first frame at ${(first.timings.first_frame_ms / 1000).toFixed(2)} s`);
  t.diagnostic(`behind the title: server wrote ${mb(laterServed)}; ` +
    `service worker install: server wrote ${kb(workerServed)}`);
  t.diagnostic(`reload: ${kb(reloadBytes)} transferred (server wrote ${kb(reloadServed)}), ` +
    `first frame at ${(again.timings.first_frame_ms / 1000).toFixed(2)} s`);
  await context.close();
});

test("the first frame over slow 3G and 10 Mbit/s", async (t) => {
  for (const link of LINKS) {
    const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await recordNetwork(page, link);
    await page.goto(shared.site.url);
    const first = await waitForState(page, "s.launched && s.timings.first_frame_ms > 0", 120_000);
    // The whole build: the later part written into the file system (a page without one has
    // everything at its first frame).
    await page.waitForFunction(() => (window.hoPage.later ?? "in") === "in", null,
      { timeout: 120_000 });
    const all = await page.evaluate(() => performance.now());
    t.diagnostic(`${link.name} (${link.bitsPerSecond / 1e6} Mbit/s, ${link.latency} ms): ` +
      `first frame at ${(first.timings.first_frame_ms / 1000).toFixed(2)} s, ` +
      `every part in at ${(all / 1000).toFixed(2)} s`);
    await context.close();
  }
});

// One request to the server as a client would make it.
async function get(file, headers = {}) {
  const response = await fetch(new URL(file, shared.site.url), { headers });
  const body = Buffer.from(await response.arrayBuffer());
  return { status: response.status, headers: response.headers, body };
}

test("the server sends precompressed files with validators and cache headers", async () => {
  const wasm = siteFile("game.wasm");
  const plain = readFileSync(path.join(siteDir, wasm));
  // Node's fetch decodes what it receives; the raw sizes come from Content-Length.
  const cases = [
    { accept: "br, gzip", encoding: "br", suffix: ".br" },
    { accept: "gzip", encoding: "gzip", suffix: ".gz" },
    { accept: "gzip;q=0, br;q=0", encoding: null, suffix: "" },
    { accept: "identity", encoding: null, suffix: "" },
  ];
  for (const c of cases) {
    const r = await get(wasm, { "accept-encoding": c.accept });
    assert.equal(r.status, 200, c.accept);
    assert.equal(r.headers.get("content-encoding"), c.encoding, c.accept);
    assert.equal(Number(r.headers.get("content-length")),
      statSync(path.join(siteDir, wasm + c.suffix)).size, c.accept);
    assert.ok(r.body.equals(plain), `${c.accept}: the same program after decoding`);
    assert.match(r.headers.get("cache-control"), /immutable/);
    assert.match(r.headers.get("vary"), /Accept-Encoding/i);
  }

  // The page revalidates: its ETag answers 304 without a body, a stale one 200.
  const page = await get("index.html", { "accept-encoding": "br" });
  assert.equal(page.headers.get("cache-control"), "no-cache");
  const etag = page.headers.get("etag");
  assert.ok(etag);
  const unchanged = await get("index.html", { "accept-encoding": "br", "if-none-match": etag });
  assert.equal(unchanged.status, 304);
  assert.equal(unchanged.body.length, 0);
  const stale = await get("index.html", { "accept-encoding": "br", "if-none-match": '"0-0"' });
  assert.equal(stale.status, 200);
  // Without an ETag to compare, the modification time decides.
  const manifest = await get("manifest.webmanifest");
  const modified = manifest.headers.get("last-modified");
  assert.ok(modified);
  const since = await get("manifest.webmanifest", { "if-modified-since": modified });
  assert.equal(since.status, 304);
  assert.equal(since.body.length, 0);
  const before = await get("manifest.webmanifest",
    { "if-modified-since": new Date(Date.parse(modified) - 1000).toUTCString() });
  assert.equal(before.status, 200);

  // The stored copies are not files of their own, and paths stay inside the site.
  assert.equal((await get(`${wasm}.br`)).status, 404);
  assert.equal((await get("../package.json")).status, 404);
});
