// Splits the browser's asset pack in two for the page: the first part, which the title needs
// and which the program's own data file carries, and the later part, which the page loads
// behind the title. The pack's .web-parts.json names the later files and the picture the
// loading screen shows; a pack without it goes whole into the first part. Its "mixing_rate"
// (the highest sample rate among the pack's sounds) goes into the first part as the file
// .mixing-rate, the number alone, which the program reads before it opens the sound; where
// the pack gives no usable rate, the file says 44100.
//
// The later part is one file: a 4-byte little-endian length, a JSON index of that many bytes
// ([{"name": "BG1.png", "size": 142445}, ...], names relative to the pack), then the files'
// bytes in the index's order.
//
// Usage: node web/split_pack.mjs --pack DIR --first DIR --out DIR
//   --pack    the browser's asset pack
//   --first   the folder to fill with the first part (emptied first)
//   --out     the folder for later.data and loading.png (the loading screen's picture)
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync }
  from "node:fs";
import path from "node:path";

const PARTS_FILE = ".web-parts.json";
const MIXING_RATE_FILE = ".mixing-rate";
// The rates the page's audio output takes, and the one for a pack that gives none.
const MIN_MIXING_RATE = 8000;
const MAX_MIXING_RATE = 48000;
const DEFAULT_MIXING_RATE = 44100;

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i]?.replace(/^--/, "");
    if (!["pack", "first", "out"].includes(key) || i + 1 >= argv.length) {
      throw new Error(`unknown argument ${argv[i]}`);
    }
    options[key] = argv[i + 1];
  }
  for (const key of ["pack", "first", "out"]) {
    if (!options[key]) throw new Error(`--${key} DIR is required`);
  }
  return options;
}

// Every file of the pack below `dir`, as paths relative to the pack; dot files stay behind.
function packFiles(pack, dir = "") {
  const files = [];
  for (const entry of readdirSync(path.join(pack, dir), { withFileTypes: true })) {
    if (entry.name.startsWith(".")) continue;
    const name = dir ? `${dir}/${entry.name}` : entry.name;
    if (entry.isDirectory()) {
      files.push(...packFiles(pack, name));
    } else if (entry.isFile()) {
      files.push(name);
    }
  }
  return files.sort();
}

function readParts(pack) {
  const file = path.join(pack, PARTS_FILE);
  if (!existsSync(file)) {
    console.warn(`split_pack: ${file} is missing; the whole pack loads before the title`);
    return { later: [], loading_picture: "", mixing_rate: DEFAULT_MIXING_RATE };
  }
  const parts = JSON.parse(readFileSync(file, "utf8"));
  return {
    later: parts.later ?? [],
    loading_picture: parts.loading_picture ?? "",
    mixing_rate: mixingRate(parts.mixing_rate, file),
  };
}

function mixingRate(rate, file) {
  if (Number.isInteger(rate) && rate >= MIN_MIXING_RATE && rate <= MAX_MIXING_RATE) return rate;
  console.warn(`split_pack: ${file} gives no mixing rate from ${MIN_MIXING_RATE} to ` +
    `${MAX_MIXING_RATE} Hz (${JSON.stringify(rate)}); the page mixes at ${DEFAULT_MIXING_RATE} Hz`);
  return DEFAULT_MIXING_RATE;
}

function split({ pack, first, out }) {
  const parts = readParts(pack);
  const laterNames = new Set(parts.later);
  const files = packFiles(pack);
  rmSync(first, { recursive: true, force: true });
  mkdirSync(first, { recursive: true });
  mkdirSync(out, { recursive: true });

  const later = [];
  for (const name of files) {
    if (laterNames.has(name)) {
      later.push({ name, bytes: readFileSync(path.join(pack, name)) });
      continue;
    }
    mkdirSync(path.dirname(path.join(first, name)), { recursive: true });
    copyFileSync(path.join(pack, name), path.join(first, name));
  }
  writeFileSync(path.join(first, MIXING_RATE_FILE), `${parts.mixing_rate}\n`);
  const index = Buffer.from(JSON.stringify(later.map(({ name, bytes }) =>
    ({ name, size: bytes.length }))));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length);
  writeFileSync(path.join(out, "later.data"),
    Buffer.concat([length, index, ...later.map(({ bytes }) => bytes)]));

  const picture = path.join(out, "loading.png");
  const source = parts.loading_picture && path.join(pack, parts.loading_picture);
  if (source && existsSync(source)) {
    copyFileSync(source, picture);
  } else {
    rmSync(picture, { force: true });
    console.warn(`split_pack: no loading picture ('${parts.loading_picture}') in ${pack}`);
  }
  return { first: files.length - later.length, later: later.length, rate: parts.mixing_rate };
}

try {
  const counts = split(parseArguments(process.argv.slice(2)));
  console.log(`split_pack: ${counts.first} files first, ${counts.later} behind the title; ` +
    `sound mixed at ${counts.rate} Hz`);
} catch (error) {
  console.error(`split_pack: ${error.message}`);
  console.error("usage: node web/split_pack.mjs --pack DIR --first DIR --out DIR");
  process.exit(1);
}
