// The same trace in WebAssembly as natively: the replay host built to WebAssembly (replay.js,
// over the headless backend and the browser's asset pack) plays the whole-game script with a
// fresh store, and the text of its trace is the golden file the native suite pins, byte for
// byte. The particle runs pinned natively give the same hashes here, so the particles' maths
// (their own sine and cosine) gives the same bits on both targets. No browser is needed.
//
// Usage: node --test web/test/replay.test.mjs
// WEB_REPLAY names the program (build/web/replay/replay.js by default).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const program = process.env.WEB_REPLAY ?? path.join(repo, "build/web/replay/replay.js");
const script = path.join(repo, "tests/replays/full_game.txt");
const golden = path.join(repo, "tests/replays/full_game.golden");

let scratch;

before(() => {
  assert.ok(existsSync(program), `no WebAssembly replay in ${program}: build first`);
  scratch = mkdtempSync(path.join(os.tmpdir(), "wasm-replay-"));
});

after(() => rmSync(scratch, { recursive: true, force: true }));

// Runs replay.js with `args`, `input` on its standard input; resolves to its status and output.
function run(args, input = "") {
  const ran = spawnSync(process.execPath, [program, ...args], {
    input,
    encoding: "utf8",
    maxBuffer: 64 * 1024 * 1024,
    timeout: 120_000,
  });
  if (ran.error) throw ran.error;
  return { status: ran.status, out: ran.stdout, err: ran.stderr };
}

// The first line where two texts differ, with its neighbours, for a failure to show.
function firstDifference(expected, actual) {
  const a = expected.split("\n");
  const b = actual.split("\n");
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) {
      return `line ${i + 1}:\n- ${a[i] ?? "(end)"}\n+ ${b[i] ?? "(end)"}`;
    }
  }
  return "";
}

test("the whole-game script gives the golden trace byte for byte", () => {
  const store = path.join(scratch, "progress.store");
  const replayed = run(["replay", "--store", store, script]);
  assert.equal(replayed.status, 0, replayed.err);
  assert.ok(replayed.out.length > 0, "the replay printed no trace");

  const text = run(["trace-text"], replayed.out);
  assert.equal(text.status, 0, text.err);
  const expected = readFileSync(golden, "utf8");
  assert.ok(text.out === expected, `the trace differs from the golden file at ${
    firstDifference(expected, text.out)}`);
  // The level-1 completion reached the store as it does natively.
  assert.match(readFileSync(store, "utf8"), /^get_LVL2_UNLOCK=1$/m);
});

test("a script line that cannot be carried out stops the replay with its line number", () => {
  const replayed = run(["replay", "-"], "wait 0.1\ntap-node no_such_node\n");
  assert.equal(replayed.status, 2);
  assert.match(replayed.err, /<stdin>:2: /);
});

test("the pinned particle runs give their native hashes", () => {
  const hashes = run(["particle-hashes"]);
  assert.equal(hashes.status, 0, `a hash differs from the native one:\n${hashes.out}${hashes.err}`);
  const lines = hashes.out.trim().split("\n");
  assert.equal(lines.length, 3, hashes.out);
  for (const line of lines) assert.match(line, /: 0x[0-9a-f]{16}ull$/);
});
