// The game's service worker: keeps one build's files in a cache of their own, so that the
// game installs and plays with no network, and replaces an older build's cache cleanly.
// Written for each build (the build's name and its files are filled in when the site is
// assembled).
const BUILD = "@BUILD_ID@";
const CACHE = `hidden-objects-${BUILD}`;
const FILES = @PRECACHE@;

// The whole build is cached before this worker takes over; a failed fetch fails the install,
// and the worker of the build before stays in charge.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

// Older builds' caches go once this one is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith("hidden-objects-") && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The page itself comes from the network while there is one (a new build shows at once) and
// from the cache without; every other file of the build comes from the cache.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(
      fetch(request).catch(() => caches.match("./", { cacheName: CACHE })
        .then((page) => page ?? Response.error())),
    );
    return;
  }
  event.respondWith(
    caches.match(request, { cacheName: CACHE, ignoreSearch: true })
      .then((cached) => cached ?? fetch(request)),
  );
});
