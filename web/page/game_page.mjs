// The game's page: loads the WebAssembly build once this tab may play (single_tab.mjs), keeps
// the phone's orientation in step with the game (phone.mjs), and installs the service worker
// that keeps the build for offline play once the game has drawn its first frame.
import { watchPhone } from "./phone.mjs";
import { playInOneTab } from "./single_tab.mjs";

const build = window.hoBuild;
const statusLine = document.getElementById("status");
const savingLine = document.getElementById("saving");
const canvas = document.getElementById("canvas");
const elsewhere = document.getElementById("elsewhere");
const playHere = document.getElementById("play-here");

canvas.addEventListener("contextmenu", (event) => event.preventDefault());
canvas.addEventListener("webglcontextlost", (event) => {
  event.preventDefault();
  statusLine.textContent = "The graphics context was lost; reload the page.";
});

// What the page did, for tests and for anyone curious (window.hoPage).
const pageState = { upright: false, fullscreen: null, orientationLock: null, worker: null };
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
  // Download progress of the data file ("... (received/total)"); other messages are not for
  // the player.
  setStatus: (text) => {
    const progress = /\((\d+)\/(\d+)\)/.exec(text);
    if (progress && Number(progress[2]) > 0) {
      const percent = Math.min(100, Math.floor((100 * Number(progress[1])) / Number(progress[2])));
      statusLine.textContent = `Loading… ${percent}%`;
    }
  },
  onRuntimeInitialized() {
    statusLine.textContent = "";
    runtimeReady = true;
    // State hook for tests: the program's own report of what it shows, parsed.
    const stateJson = Module.cwrap("web_state_json", "string", []);
    window.gameState = () => JSON.parse(stateJson());
    Module._web_set_upright(upright ? 1 : 0);
    whenFirstFrame(installWorker);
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

function startGame() {
  started = true;
  const script = document.createElement("script");
  script.src = build.script;
  script.async = true;
  document.body.append(script);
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
// after the first frame so that it fetches the build from the browser's cache, not the network.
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
