// A studio's own folder built into the browser game: a copy of the generated pack whose title
// background is one flat colour goes through `scripts/web --assets DIR`, and the title the
// browser draws shows that colour where the title's art leaves the background bare; and one
// of its effects is a 44.1 kHz sound, at whose rate the page's audio output then runs.
//
// Usage: node --test web/test/studio_pack.test.mjs (after scripts/web built the generated pack)
// Saves the title it checks as web-studio-title.png.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, test } from "node:test";
import { deflateSync } from "node:zlib";

import {
  TITLE_SETTLED_SECONDS, openGame, repo, screenshotDir, siteAndBrowser, waitForState,
} from "./play.mjs";

// A colour the generated title does not use.
const STUDIO_COLOUR = [20, 190, 170];
// View points (origin top left) where the title's art, buttons and character leave the
// background bare.
const BARE_POINTS = [[150, 80], [400, 100], [900, 100], [700, 200], [300, 650], [450, 720]];

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A tenth of a second of a mono 16-bit WAVE tone at `rate`.
function toneWave(rate) {
  const samples = rate / 10;
  const out = Buffer.alloc(44 + samples * 2);
  out.write("RIFF", 0, "latin1");
  out.writeUInt32LE(36 + samples * 2, 4);
  out.write("WAVEfmt ", 8, "latin1");
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(1, 22);
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * 2, 28);
  out.writeUInt16LE(2, 32);
  out.writeUInt16LE(16, 34);
  out.write("data", 36, "latin1");
  out.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) {
    out.writeInt16LE(Math.round(8000 * Math.sin(i * 2 * Math.PI * 5000 / rate)), 44 + i * 2);
  }
  return out;
}

// A PNG of one colour, 8-bit RGB.
function solidPng(width, height, [r, g, b]) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
  const rows = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header), chunk("IDAT", deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

const work = mkdtempSync(path.join(tmpdir(), "hidden-objects-studio-"));
after(() => rmSync(work, { recursive: true, force: true }));
let built = "";

// The studio's folder and its site, built by the script a studio runs.
function buildStudioSite() {
  // The native tree scripts/web took the browser's pack from (build/webnative by default).
  const generated = path.join(process.env.WEB_NATIVE_DIR ?? path.join(repo, "build/webnative"),
    "assets");
  assert.ok(existsSync(path.join(generated, "main_screen_bg.png")),
    `no generated pack in ${generated}: run scripts/web first`);
  const studio = path.join(work, "studio");
  cpSync(generated, studio, { recursive: true });
  writeFileSync(path.join(studio, "main_screen_bg.png"), solidPng(1024, 768, STUDIO_COLOUR));
  // WAV data under the effect's name: the format is told from the content.
  writeFileSync(path.join(studio, "Hint.mp3"), toneWave(44100));
  // A site folder of its own that stays between runs: when nothing the site is made from
  // changed, the build publishes nothing again (publishing into an empty folder compresses
  // every file anew).
  const site = path.join(repo, "build/web-studio/test-site");
  // Half the jobs of the build: the other browser tests run beside this one.
  const jobs = String(Math.max(1, Math.floor(Number(process.env.HO_JOBS ?? 4) / 2)));
  const run = spawnSync(path.join(repo, "scripts/web"),
    ["--assets", studio, "--site", site, "--no-serve"],
    { encoding: "utf8", env: { ...process.env, HO_JOBS: jobs } });
  assert.equal(run.status, 0, `scripts/web --assets failed:\n${run.stdout}\n${run.stderr}`);
  built = run.stdout + run.stderr;
  return site;
}

const shared = siteAndBrowser(buildStudioSite);

// The colour of each view point of a PNG screenshot, decoded by the browser itself.
async function coloursAt(page, png, points) {
  return page.evaluate(async ({ data, points }) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { data: png.toString("base64"), points });
}

test("a site built from a studio's folder shows its art on the title", async (t) => {
  assert.match(built, /web: a first visit downloads \d+\.\d\d MB/);
  t.diagnostic(built.split("\n").find((line) => line.includes("a first visit downloads")));
  const { context, page, errors } = await openGame(shared.browser, shared.site.url,
    { viewport: { width: 1024, height: 768 } });
  await waitForState(page, `s.time >= ${TITLE_SETTLED_SECONDS}`);
  mkdirSync(screenshotDir, { recursive: true });
  const shot = await page.locator("#canvas").screenshot({
    path: path.join(screenshotDir, "web-studio-title.png"),
  });
  const colours = await coloursAt(page, shot, BARE_POINTS);
  const near = (c) => c.every((v, i) => Math.abs(v - STUDIO_COLOUR[i]) <= 3);
  // A falling particle may pass over a point or two.
  const matching = colours.filter(near).length;
  assert.ok(matching >= BARE_POINTS.length - 2,
    `the studio's background at ${matching} of ${BARE_POINTS.length} bare points: ` +
    JSON.stringify(colours));
  // The sound is mixed at the highest rate among the pack's sounds (the generated ones are
  // at most 22.05 kHz), 2048 samples at a time: a buffer lasts 46 ms, as 1024 samples at
  // 22.05 kHz did.
  const audio = await page.evaluate(() => ({
    rate: window.Module?.SDL2?.audioContext?.sampleRate,
    buffer: window.Module?.SDL2?.audio?.scriptProcessorNode?.bufferSize,
  }));
  assert.deepEqual(audio, { rate: 44100, buffer: 2048 });
  assert.deepEqual(errors, []);
  await context.close();
});
