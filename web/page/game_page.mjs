// The game's page: loads the WebAssembly build once this tab may play (single_tab.mjs), keeps
// the phone's orientation in step with the game (phone.mjs), and installs the service worker
// that keeps the build for offline play once every part of the build has arrived. The
// loading screen (the title's picture and a progress bar) stands until the game's first
// frame; the pack's later part (the pictures after the title) loads behind the title, and a
// tap made before it is in waits for it (the program holds input until then) with the bar.
import { countedResponse, fetchCounted, writeLaterPart } from "./pack_loader.mjs";
import { watchPhone } from "./phone.mjs";
import { playInOneTab } from "./single_tab.mjs";

const build = window.hoBuild;
const statusLine = document.getElementById("status");
const savingLine = document.getElementById("saving");
const canvas = document.getElementById("canvas");
const elsewhere = document.getElementById("elsewhere");
const playHere = document.getElementById("play-here");
const loadingScreen = document.getElementById("loading");
const progress = document.getElementById("progress");
const progressLabel = progress.querySelector(".label");
const progressFill = progress.querySelector(".fill");

// A failed download of the later part is tried again after this long (doubling, to a cap).
const RETRY_FIRST_MS = 2000;
const RETRY_MAX_MS = 30000;

canvas.addEventListener("contextmenu", (event) => event.preventDefault());
canvas.addEventListener("webglcontextlost", (event) => {
  event.preventDefault();
  statusLine.textContent = "The graphics context was lost; reload the page.";
});

// What the page did, for tests and for anyone curious (window.hoPage).
// `later` is "waiting" (for the first frame), "loading", "in" or "retrying".
const pageState = {
  upright: false, fullscreen: null, orientationLock: null, worker: null, later: "waiting",
};
window.hoPage = pageState;

let upright = false;
let runtimeReady = false;
let started = false;

const Module = {
  canvas,
  print: (text) => console.log(text),
  // The program's stderr carries its log lines, not only errors.
  printErr: (text) => console.warn(text),
  // The build's files by the names the program asks for.
  locateFile: (name) => build.files[name] ?? name,
  // The page downloads the data file itself (firstPart below), with its progress.
  getPreloadedPackage: () => firstPart.data,
  setStatus: () => {},
  onRuntimeInitialized() {
    runtimeReady = true;
    // State hook for tests: the program's own report of what it shows, parsed.
    const stateJson = Module.cwrap("web_state_json", "string", []);
    window.gameState = () => JSON.parse(stateJson());
    Module._web_set_upright(upright ? 1 : 0);
    whenFirstFrame(() => {
      loadingScreen.hidden = true;
      progress.hidden = true;
      loadLaterPart();
    });
  },
  // The store: progress cannot be saved now (the browser has no storage for it, or a save
  // failed), or it can again.
  onStoreSaving(cannotSave) {
    savingLine.hidden = !cannotSave;
  },
  onAbort(reason) {
    statusLine.textContent = "The program stopped: " + reason;
  },
};
window.Module = Module;

function showProgress(label, received, total) {
  const percent = total > 0 ? Math.min(100, Math.floor((100 * received) / total)) : 0;
  progressLabel.textContent = `${label} ${percent}%`;
  progressFill.style.width = `${percent}%`;
  progress.setAttribute("aria-valuenow", String(percent));
}

// What the first frame needs, downloading from the page's start (the head preloads them):
// the data file whole (the program reads it as it starts), and the WebAssembly as a stream
// that the browser compiles while it arrives. Both count their bytes for the bar.
const firstPart = (() => {
  const total = build.sizes["game.wasm"] + build.sizes["game.data"];
  let received = 0;
  const count = (bytes) => {
    received += bytes;
    showProgress("Loading…", received, total);
  };
  showProgress("Loading…", 0, total);
  const part = { data: null };
  part.wasm = countedResponse(build.files["game.wasm"], "application/wasm", count);
  part.dataReady = fetchCounted(build.files["game.data"], count).then((bytes) => {
    part.data = bytes;
  });
  return part;
})();

// The program's WebAssembly, instantiated from the stream as it arrives.
Module.instantiateWasm = (imports, receive) => {
  WebAssembly.instantiateStreaming(firstPart.wasm, imports).then(
    (result) => receive(result.instance, result.module),
    (error) => failedToLoad(error),
  );
  return {};
};

function failedToLoad(error) {
  progress.hidden = true;
  statusLine.textContent = "The game could not be loaded; reload the page.";
  console.warn("page: " + error);
}

function startGame() {
  started = true;
  firstPart.dataReady.then(() => {
    const script = document.createElement("script");
    script.src = build.script;
    script.async = true;
    document.body.append(script);
  }, failedToLoad);
}

// The pack's later part, behind the title; the bar shows over the game while a tap waits.
let laterReceived = 0;
let tapWaits = false;
function showLaterProgress() {
  if (pageState.later === "in" || !tapWaits) return;
  progress.hidden = false;
  const label = pageState.later === "retrying" ? "Waiting for the network…" : "Loading pictures…";
  showProgress(label, laterReceived, build.sizes["later.data"]);
}
canvas.addEventListener("pointerdown", () => {
  if (pageState.later === "in" || !loadingScreen.hidden) return;
  tapWaits = true;
  showLaterProgress();
});

async function loadLaterPart() {
  for (let wait = RETRY_FIRST_MS; ; wait = Math.min(2 * wait, RETRY_MAX_MS)) {
    pageState.later = "loading";
    laterReceived = 0;
    showLaterProgress();
    try {
      const bytes = await fetchCounted(build.files["later.data"], (n) => {
        laterReceived += n;
        showLaterProgress();
      });
      writeLaterPart(Module.FS, "/assets", bytes);
      break;
    } catch (error) {
      console.warn(`page: the pictures after the title did not load (${error.message}); ` +
        `trying again in ${wait / 1000} s`);
      pageState.later = "retrying";
      showLaterProgress();
      await new Promise((resolve) => setTimeout(resolve, wait));
    }
  }
  pageState.later = "in";
  Module._web_later_files_arrived();
  progress.hidden = true;
  installWorker();
}

function whenFirstFrame(then) {
  const check = () => {
    if (window.gameState().timings.first_frame_ms > 0) {
      then();
    } else {
      setTimeout(check, 100);
    }
  };
  check();
}

// The game stops for good and its store reaches IndexedDB; then another tab may start.
// With `sync` false (the lock was taken without asking) nothing is written any more.
async function stopGame({ sync }) {
  if (!runtimeReady) return;
  if (!sync) Module._web_store_hand_over();
  Module._web_hand_over();
  if (sync) {
    const before = window.gameState().store;
    const deadline = performance.now() + 5000;
    for (;;) {
      const store = window.gameState().store;
      if (store.state !== "persistent" || store.synced >= store.flushes ||
          store.sync_failures > before.sync_failures || performance.now() > deadline) {
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    Module._web_store_hand_over();
  }
}

watchPhone({
  onUpright(isUpright) {
    upright = isUpright;
    pageState.upright = isUpright;
    if (runtimeReady) Module._web_set_upright(isUpright ? 1 : 0);
  },
  onFirstTouch(result) {
    pageState.fullscreen = result.fullscreen;
    pageState.orientationLock = result.orientationLock;
  },
});

playInOneTab({
  start: startGame,
  stop: stopGame,
  showElsewhere(visible) {
    elsewhere.hidden = !visible;
  },
  playHereButton: playHere,
  hasStarted: () => started,
});

// The worker keeps this build for offline play and replaces an older one's cache. It starts
// once every part has arrived, so that it fetches the build from the browser's cache, not the
// network.
function installWorker() {
  if (!("serviceWorker" in navigator)) {
    pageState.worker = "unsupported";
    return;
  }
  navigator.serviceWorker.register("sw.js").then(
    () => {
      pageState.worker = "registered";
    },
    (error) => {
      pageState.worker = "failed";
      console.warn("page: the service worker did not install: " + error);
    },
  );
}
