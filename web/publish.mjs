// Assembles the game's part of the site from the linker's output: the program, its WebAssembly,
// its data file, the pack's later part and the loading screen's picture under names that
// carry a fingerprint of their content (cached for good),
// the page that loads them, its scripts, the web app manifest with its icons, and the service
// worker that keeps the build for offline play. Every file that compresses is also written
// precompressed beside itself (NAME.br, NAME.gz) for the server to send. A file whose content
// did not change is left alone, so that its validators stay the same.
//
// Usage: node web/publish.mjs --build DIR --site DIR --icons DIR
//   --build   the folder with the linker's game.js, game.wasm and game.data, and later.data
//             and loading.png (web/split_pack.mjs)
//   --site    the folder the server serves
//   --icons   the folder with icon-192.png and icon-512.png
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const PROGRAM_FILES = ["game.js", "game.wasm", "game.data", "later.data"];
// The loading screen's picture; a pack without one gets a plain loading screen.
const LOADING_PICTURE = "loading.png";
// The page's own scripts: every module in web/page/.
const PAGE_DIR = path.join(here, "page");
const ICONS = ["icon-192.png", "icon-512.png"];
const COMPRESSIBLE = /\.(html|js|mjs|wasm|data|webmanifest|json)$/;
const FINGERPRINTED = /^(game|later|loading)\.[0-9a-f]{12}\.(js|wasm|data|png)(\.br|\.gz)?$/;

function fingerprint(bytes) {
  return createHash("sha256").update(bytes).digest("hex").slice(0, 12);
}

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i]?.replace(/^--/, "");
    if (!["build", "site", "icons"].includes(key) || i + 1 >= argv.length) {
      throw new Error(`unknown argument ${argv[i]}`);
    }
    options[key] = argv[i + 1];
  }
  for (const key of ["build", "site", "icons"]) {
    if (!options[key]) throw new Error(`--${key} DIR is required`);
  }
  return options;
}

// Writes `bytes` to `file` unless it already holds them; returns whether it wrote.
function writeIfChanged(file, bytes) {
  if (existsSync(file) && readFileSync(file).equals(bytes)) return false;
  writeFileSync(file, bytes);
  return true;
}

// The precompressed copies of `file`, each only while it is smaller than the file itself.
function precompress(file, bytes) {
  const copies = [
    [".br", () => brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    })],
    [".gz", () => gzipSync(bytes, { level: 9 })],
  ];
  for (const [suffix, compress] of copies) {
    const packed = COMPRESSIBLE.test(file) ? compress() : null;
    if (packed && packed.length < bytes.length) {
      writeIfChanged(file + suffix, packed);
    } else {
      rmSync(file + suffix, { force: true });
    }
  }
}

function publish({ build, site, icons }) {
  mkdirSync(site, { recursive: true });
  const output = new Map();  // site file name -> bytes
  const files = {};          // name the program asks for -> fingerprinted name
  const sizes = {};          // name the page loads -> its size in bytes
  const loadingPicture = existsSync(path.join(build, LOADING_PICTURE)) ? [LOADING_PICTURE] : [];
  for (const name of [...PROGRAM_FILES, ...loadingPicture]) {
    const bytes = readFileSync(path.join(build, name));
    sizes[name] = bytes.length;
    const ext = path.extname(name);
    const named = `${path.basename(name, ext)}.${fingerprint(bytes)}${ext}`;
    files[name] = named;
    output.set(named, bytes);
  }
  for (const name of readdirSync(PAGE_DIR).filter((file) => file.endsWith(".mjs")).sort()) {
    output.set(name, readFileSync(path.join(PAGE_DIR, name)));
  }
  for (const name of ICONS) output.set(name, readFileSync(path.join(icons, name)));
  output.set("manifest.webmanifest", Buffer.from(JSON.stringify({
    name: "Hidden Objects",
    short_name: "Hidden Objects",
    description: "Find the hidden objects in ten pictures before the clock runs out.",
    start_url: "./",
    scope: "./",
    display: "fullscreen",
    orientation: "landscape",
    background_color: "#000000",
    theme_color: "#1e3c78",
    icons: ICONS.map((name) => {
      const size = /(\d+)/.exec(name)[1];
      return { src: name, sizes: `${size}x${size}`, type: "image/png", purpose: "any maskable" };
    }),
  }, null, 2) + "\n"));

  // The build's name covers every file the page loads, so a change anywhere is a new build.
  const build_id = fingerprint(Buffer.concat([...output.keys()].sort()
    .map((name) => Buffer.concat([Buffer.from(name), output.get(name)]))));
  const page = readFileSync(path.join(here, "index.html"), "utf8")
    .replaceAll("@BUILD_ID@", build_id)
    .replaceAll("@GAME_SCRIPT@", files["game.js"])
    .replaceAll("@GAME_WASM@", files["game.wasm"])
    .replaceAll("@GAME_DATA@", files["game.data"])
    .replaceAll("@LOADING_PICTURE@", files[LOADING_PICTURE] ?? ICONS[1])
    .replaceAll("@GAME_FILES@", JSON.stringify({
      "game.wasm": files["game.wasm"],
      "game.data": files["game.data"],
      "later.data": files["later.data"],
    }))
    .replaceAll("@GAME_SIZES@", JSON.stringify({
      "game.wasm": sizes["game.wasm"],
      "game.data": sizes["game.data"],
      "later.data": sizes["later.data"],
    }));
  output.set("index.html", Buffer.from(page));
  const precache = ["./", ...[...output.keys()].filter((name) => name !== "index.html").sort()];
  const worker = readFileSync(path.join(here, "sw.js"), "utf8")
    .replaceAll("@BUILD_ID@", build_id)
    .replaceAll("@PRECACHE@", JSON.stringify(precache));
  output.set("sw.js", Buffer.from(worker));

  // Fingerprinted files of earlier builds go; everything else in the site stays.
  for (const name of readdirSync(site)) {
    const base = name.replace(/\.(br|gz)$/, "");
    if (FINGERPRINTED.test(name) && !output.has(base)) rmSync(path.join(site, name));
  }
  for (const [name, bytes] of output) {
    const file = path.join(site, name);
    const changed = writeIfChanged(file, bytes);
    if (changed || (COMPRESSIBLE.test(name) && !existsSync(file + ".br"))) precompress(file, bytes);
  }
  return { build_id, files };
}

try {
  const { build_id, files } = publish(parseArguments(process.argv.slice(2)));
  console.log(`publish: build ${build_id}: ${Object.values(files).join(", ")}`);
} catch (error) {
  console.error(`publish: ${error.message}`);
  console.error("usage: node web/publish.mjs --build DIR --site DIR --icons DIR");
  process.exit(1);
}
