// Starts the installed Chromium for browser tests: the one named by CHROMIUM_PATH, or the
// first Chromium or Chrome on PATH. Browsers are never downloaded.
import { accessSync, constants } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const CANDIDATES = ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"];

export function findChromium() {
  const setting = process.env.CHROMIUM_PATH;
  if (setting) return setting;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of CANDIDATES) {
      const file = path.join(dir || ".", name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here; keep looking
      }
    }
  }
  return null;
}

// Flags that keep the browser off the network (it has nothing to fetch but the page) and let
// WebGL run on the software rasteriser when there is no GPU.
const ARGS = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
  "--no-first-run",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
];

export async function launchChromium() {
  const executablePath = findChromium();
  if (!executablePath) {
    throw new Error("no Chromium found: install it (scripts/web-setup) or set CHROMIUM_PATH");
  }
  return chromium.launch({ executablePath, headless: true, args: ARGS });
}
