// The static server on its own, over small folders of its own: no build and no browser. Every
// server listens on the loopback interface, and every wait is bounded.
//
// Usage: node --test web/test/serve.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { DEFAULT_TIMEOUTS, startServer } from "../serve.mjs";

let root;
let outside;
let site;

before(async () => {
  root = mkdtempSync(path.join(os.tmpdir(), "ho-serve-"));
  outside = mkdtempSync(path.join(os.tmpdir(), "ho-serve-outside-"));
  writeFileSync(path.join(root, "index.html"), "<!doctype html><title>t</title>\n");
  mkdirSync(path.join(root, "art"));
  writeFileSync(path.join(root, "art", "picture.png"), "inside");
  writeFileSync(path.join(root, "game.js"), "plain");
  writeFileSync(path.join(outside, "secret.txt"), "outside");
  writeFileSync(path.join(outside, "game.js.br"), "outside copy");
  symlinkSync("art/picture.png", path.join(root, "linked.png"));
  symlinkSync(path.join(root, "art"), path.join(root, "linked-art"));
  symlinkSync(path.join(outside, "secret.txt"), path.join(root, "secret.txt"));
  symlinkSync("../" + path.basename(outside) + "/secret.txt", path.join(root, "relative.txt"));
  symlinkSync(outside, path.join(root, "elsewhere"));
  symlinkSync("/etc/hostname", path.join(root, "hostname.txt"));
  symlinkSync(path.join(outside, "game.js.br"), path.join(root, "game.js.br"));
  symlinkSync(path.join(root, "missing"), path.join(root, "dangling.txt"));
  execFileSync("mkfifo", [path.join(root, "pipe.data")]);
  site = await startServer(root, 0);
});

after(async () => {
  await new Promise((resolve) => site?.server.close(resolve));
  rmSync(root, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

test("links are followed only to files inside the root; pipes are not opened",
  { timeout: 10_000 }, async () => {
  const cases = [
    { file: "linked.png", status: 200, body: "inside" },
    { file: "linked-art/picture.png", status: 200, body: "inside" },
    { file: "secret.txt", status: 404 },
    { file: "relative.txt", status: 404 },
    { file: "elsewhere/secret.txt", status: 404 },
    { file: "hostname.txt", status: 404 },
    { file: "dangling.txt", status: 404 },
    { file: "pipe.data", status: 404 },
  ];
  for (const c of cases) {
    const response = await fetch(new URL(c.file, site.url));
    assert.equal(response.status, c.status, c.file);
    const body = await response.text();
    if (c.body) assert.equal(body, c.body, c.file);
    else assert.doesNotMatch(body, /outside|\S+\.\S+\n?$/, c.file);
  }
  // A precompressed copy that links out of the root is not there: the plain file is sent.
  const script = await fetch(new URL("game.js", site.url), { headers: { "Accept-Encoding": "br" } });
  assert.equal(script.status, 200);
  assert.equal(script.headers.get("content-encoding"), null);
  assert.equal(await script.text(), "plain");
});

test("a file that fails while it is sent ends that answer, not the server", { timeout: 10_000 },
  async () => {
  // This process's memory is a regular file whose read at address 0 fails with EIO, as a file
  // that a rebuild cuts short while it is sent.
  const proc = await startServer("/proc/self", 0);
  try {
    await assert.rejects(async () => {
      const response = await fetch(new URL("mem", proc.url));
      await response.arrayBuffer();
    }, "the answer is cut off, not completed as if the file were whole");
    const page = await fetch(new URL("status", proc.url));
    assert.equal(page.status, 200, "the server still answers");
    await page.arrayBuffer();
  } finally {
    await new Promise((resolve) => proc.server.close(resolve));
  }
});

// Resolves to the milliseconds until the server closes `socket`; rejects after `limit` ms.
function closedWithin(socket, limit, name) {
  const start = Date.now();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`${name}: still open after ${limit} ms`));
    }, limit);
    socket.on("error", () => {});
    socket.resume();  // a paused socket would never see the server's end
    socket.on("close", () => {
      clearTimeout(timer);
      resolve(Date.now() - start);
    });
  });
}

function connect(url) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host: hostname, port: Number(port) }, () => resolve(socket));
    socket.once("error", reject);
  });
}

test("connections that idle or stall are closed after a bounded time", { timeout: 20_000 },
  async () => {
  assert.equal(site.server.keepAliveTimeout, DEFAULT_TIMEOUTS.keepAlive);
  assert.equal(site.server.headersTimeout, DEFAULT_TIMEOUTS.headers);
  assert.equal(site.server.requestTimeout, DEFAULT_TIMEOUTS.request);
  assert.equal(site.server.timeout, DEFAULT_TIMEOUTS.idleSocket);
  for (const limit of Object.values(DEFAULT_TIMEOUTS)) {
    assert.ok(limit > 0 && limit <= 60_000, "every default limit is bounded");
  }

  const quick = await startServer(root, 0,
    { keepAlive: 200, headers: 400, request: 800, idleSocket: 600, check: 100 });
  try {
    // Many connections that never send a byte: every one goes, and the server still answers.
    const silent = await Promise.all(Array.from({ length: 40 }, () => connect(quick.url)));
    const silentClosed = Promise.all(silent.map((s) => closedWithin(s, 5_000, "a silent connection")));

    // A complete request, then the connection kept alive and left idle.
    const kept = await connect(quick.url);
    const keptClosed = closedWithin(kept, 5_000, "the idle keep-alive connection");
    let answer = "";
    kept.on("data", (chunk) => { answer += chunk; });
    kept.write("GET / HTTP/1.1\r\nHost: t\r\nConnection: keep-alive\r\n\r\n");

    // Headers sent a byte at a time, never finished: the socket is never quiet for long, so
    // only the header deadline closes it.
    const slow = await connect(quick.url);
    const slowClosed = closedWithin(slow, 5_000, "the stalled headers");
    const head = "GET / HTTP/1.1\r\nHost: t\r\nX-Slow: " + "a".repeat(200);
    let sent = 0;
    const drip = setInterval(() => {
      if (!slow.destroyed && sent < head.length) slow.write(head[sent++]);
    }, 50);

    try {
      for (const ms of await silentClosed) assert.ok(ms < 5_000);
      const keptMs = await keptClosed;
      assert.match(answer, /^HTTP\/1\.1 200/, "the request was answered first");
      assert.ok(keptMs >= 150, `the idle keep-alive connection lasted ${keptMs} ms`);
      const slowMs = await slowClosed;
      assert.ok(sent < head.length, `the stalled headers were cut off after ${slowMs} ms`);
    } finally {
      clearInterval(drip);
    }
    const open = await new Promise((resolve) => quick.server.getConnections((_, n) => resolve(n)));
    assert.equal(open, 0, "no connection is left open");
    assert.equal((await fetch(quick.url)).status, 200);
  } finally {
    quick.server.closeAllConnections();
    await new Promise((resolve) => quick.server.close(resolve));
  }
});
