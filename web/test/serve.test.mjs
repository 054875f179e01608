// The static server on its own, over a small folder of its own: no build and no browser.
//
// Usage: node --test web/test/serve.test.mjs
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { startServer } from "../serve.mjs";

let root;
let site;

before(async () => {
  root = mkdtempSync(path.join(os.tmpdir(), "ho-serve-"));
  writeFileSync(path.join(root, "index.html"), "<!doctype html><title>t</title>\n");
  // A file that is a regular file when the server looks at it and fails once it is read, as
  // one that a rebuild removes or truncates between the two does: reading this process's
  // memory at address 0 fails with EIO.
  symlinkSync("/proc/self/mem", path.join(root, "broken.data"));
  site = await startServer(root, 0);
});

after(async () => {
  await new Promise((resolve) => site?.server.close(resolve));
  rmSync(root, { recursive: true, force: true });
});

test("a file that fails while it is sent ends that answer, not the server", { timeout: 10_000 },
  async () => {
  await assert.rejects(async () => {
    const response = await fetch(new URL("broken.data", site.url));
    await response.arrayBuffer();
  }, "the answer is cut off, not completed as if the file were whole");
  const page = await fetch(site.url);
  assert.equal(page.status, 200, "the server still answers");
  assert.match(await page.text(), /<title>t<\/title>/);
  });
