// The game's service worker: keeps one build of the game (page, script, wasm, data, host,
// manifest, icons) in a cache of its own, so the game starts without a network and can live on
// a phone's home screen. web/release.mjs writes it as sw.js beside the page with the build's
// id and file list filled in; this file is the template.
//
// One build at a time, never a mix:
//   - the cache is named after the build id, which is made from the hashes of the files;
//   - each file is fetched with its hash as the request's integrity, so a server caught halfway
//     through an upload fails the install instead of caching files of two builds;
//   - a new worker waits until no page of the old build is open, then deletes the old caches.
// Only this origin's own files are served; every other request goes to the network untouched.

const BUILD = '@BUILD@';
const FILES = [/* @FILES@ */];  // [path relative to this worker, 'sha256-…'], the page first
const PREFIX = 'unpark-';
const CACHE = PREFIX + BUILD;
// Requests for the page itself, under any of its names, are answered with the cached page.
const PAGE_NAMES = ['', 'index.html', '@PROGRAM@.html'];

const scope = new URL('./', self.location.href);

function cacheKey(url, navigation) {
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const path = url.pathname.slice(scope.pathname.length);
  // The page is opened with settings in its query (?host=0); its files never are.
  if (PAGE_NAMES.includes(path) && (navigation || !url.search)) return new URL(FILES[0][0], scope).href;
  if (url.search) return null;
  return FILES.some(([file]) => file === path) ? new URL(path, scope).href : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      for (const [file, integrity] of FILES) {
        // no-cache: the server confirms what the browser holds (the page has just loaded most of
        // it) or sends it anew; the integrity check holds either way.
        const response = await fetch(new Request(new URL(file, scope).href, { cache: 'no-cache', integrity }));
        if (!response.ok) throw new Error(`${file}: ${response.status}`);
        await cache.put(new URL(file, scope).href, response);
      }
    } catch (e) {
      // A half-filled cache must not survive a failed install; the old build stays in charge.
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    // The page that installed the first worker is taken over at once, so it works offline too.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const key = cacheKey(new URL(request.url), request.mode === 'navigate');
  if (!key) return;
  event.respondWith((async () => {
    // match, not open: open would make the cache anew if it has gone.
    const hit = await caches.match(key, { cacheName: CACHE });
    return hit || fetch(request);
  })());
});
