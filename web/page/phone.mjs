// The page on a phone. Held upright, it shows the "turn your phone" screen over the game and
// reports it (the game goes to the background); held sideways the canvas fills the screen at
// 4:3 (the page's CSS). The first touch asks for full screen and then, where the browser lets
// a page do it, locks the screen in landscape.

// Upright counts on devices whose main pointer is a finger; a tall desktop window is fine.
const UPRIGHT = "(orientation: portrait) and (pointer: coarse)";

export function watchPhone({ onUpright, onFirstTouch }) {
  const turn = document.getElementById("turn");
  const query = window.matchMedia(UPRIGHT);
  const update = () => {
    turn.hidden = !query.matches;
    onUpright(query.matches);
  };
  query.addEventListener("change", update);
  update();

  const firstTouch = (event) => {
    if (event.pointerType !== "touch") return;
    window.removeEventListener("pointerdown", firstTouch, true);
    goFullScreen().then(onFirstTouch);
  };
  window.addEventListener("pointerdown", firstTouch, true);
}

// Resolves to what the browser allowed: { fullscreen, orientationLock }, each "done",
// "refused" or "unsupported".
async function goFullScreen() {
  const result = { fullscreen: "unsupported", orientationLock: "unsupported" };
  const root = document.documentElement;
  if (root.requestFullscreen && !document.fullscreenElement) {
    try {
      await root.requestFullscreen({ navigationUI: "hide" });
      result.fullscreen = "done";
    } catch {
      result.fullscreen = "refused";
    }
  } else if (document.fullscreenElement) {
    result.fullscreen = "done";
  }
  if (screen.orientation && screen.orientation.lock) {
    try {
      await screen.orientation.lock("landscape");
      result.orientationLock = "done";
    } catch {
      result.orientationLock = "refused";
    }
  }
  return result;
}
