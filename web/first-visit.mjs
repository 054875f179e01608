// Says what a first visit of the site downloads: the page and every file its service worker
// keeps for offline play (which is every file the site holds), each in its brotli copy where
// publishing made one, as the browser is sent it. Headers are left out.
//
// Usage: node web/first-visit.mjs SITE_DIR
import { existsSync, readdirSync, statSync } from "node:fs";
import path from "node:path";

const site = process.argv[2];
if (!site || !existsSync(path.join(site, "index.html"))) {
  console.error("usage: node web/first-visit.mjs SITE_DIR (a published site)");
  process.exit(2);
}

const mb = (bytes) => `${(bytes / 1_000_000).toFixed(2)} MB`;
const sent = (name) => {
  const file = path.join(site, name);
  return existsSync(`${file}.br`) ? statSync(`${file}.br`).size : statSync(file).size;
};
const files = readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name) &&
  statSync(path.join(site, name)).isFile());
let total = 0;
let named = 0;
const parts = [];
for (const name of files.sort()) {
  const bytes = sent(name);
  total += bytes;
  const kind = /^(game|later)\.[0-9a-f]{12}\.(data|wasm|js)$/.exec(name);
  if (kind) {
    named += bytes;
    const what = kind[1] === "later" ? "the pictures loaded behind the title"
      : kind[2] === "data" ? "the title's asset pack" : `game.${kind[2]}`;
    parts.push([bytes, `${what} ${mb(bytes)}`]);
  }
}
parts.sort((a, b) => b[0] - a[0]);
console.log(`web: a first visit downloads ${mb(total)} (${parts.map((p) => p[1]).join(", ")}, ` +
  `the page, its scripts and icons ${mb(total - named)})`);
