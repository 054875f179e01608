// One tab plays. The tab that holds the game's Web Lock runs the game; another tab of the
// game shows "open in another tab" with a button to play there. That button asks the playing
// tab (over a BroadcastChannel) to hand over: it stops its game and waits until its store has
// reached IndexedDB, then lets go of the lock, and only then does the new tab load the store
// and start. So progress made in the first tab is never overwritten by the second.
//
// A tab that played before and handed over reloads to play again, since its game and store
// are out of date; the reload asks for the hand-over itself. Should the playing tab not answer
// (frozen), the lock is taken after a while without its help; it then writes nothing more.

const LOCK = "hidden-objects-game";
const CHANNEL = "hidden-objects-game";
const TAKE_OVER = "hidden-objects-take-over";
const ANSWER_MS = 8000;

export function playInOneTab({ start, stop, showElsewhere, playHereButton, hasStarted }) {
  if (!navigator.locks) {
    console.warn("page: no Web Locks in this browser; every tab of the game plays");
    start();
    return;
  }
  const channel = new BroadcastChannel(CHANNEL);
  let handOver = null;  // set while this tab holds the lock

  channel.addEventListener("message", (event) => {
    if (event.data?.type === "hand-over" && handOver) handOver();
  });

  // Holds the lock while the game runs here; resolves (lets go) after the hand-over.
  const play = () => new Promise((release) => {
    showElsewhere(false);
    handOver = async () => {
      handOver = null;
      await stop({ sync: true });
      showElsewhere(true);
      release();
    };
    start();
  });

  // The lock was taken from this tab without a hand-over: stop, writing nothing more.
  const onLockTaken = async (error) => {
    if (error?.name !== "AbortError" || !handOver) return;
    handOver = null;
    await stop({ sync: false });
    showElsewhere(true);
  };

  const waitForLock = () => {
    channel.postMessage({ type: "hand-over" });
    const queued = new AbortController();
    let got = false;
    const granted = () => {
      got = true;
      return play();
    };
    navigator.locks.request(LOCK, { signal: queued.signal }, granted).catch(onLockTaken);
    setTimeout(() => {
      if (got) return;
      queued.abort();
      navigator.locks.request(LOCK, { steal: true }, granted).catch(onLockTaken);
    }, ANSWER_MS);
  };

  playHereButton.addEventListener("click", () => {
    playHereButton.disabled = true;
    if (hasStarted()) {
      sessionStorage.setItem(TAKE_OVER, "1");
      location.reload();
    } else {
      waitForLock();
    }
  });

  const takeOver = sessionStorage.getItem(TAKE_OVER) === "1";
  sessionStorage.removeItem(TAKE_OVER);
  navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
    if (lock) return play();
    showElsewhere(true);
    if (takeOver) {
      playHereButton.disabled = true;
      waitForLock();
    }
    return null;
  }).catch(onLockTaken);
}
