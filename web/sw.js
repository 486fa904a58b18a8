// The page's offline copy. Each build's files are kept together in a cache of
// their own, named by the build's version, and served from there, so a page
// never mixes the files of two builds. A new build's worker fetches its
// files while the old one serves; it takes over when the page asks (at the
// start of a run) or when no page of the old build is open, and then drops
// the old cache. The build writes the version and the list of files.
'use strict';

const kVersion = '@VERSION@';
const kFiles = ['@FILES@'];
const kCache = `korv-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then(
    (cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('korv-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // Every page of the folder is the one page.
    const cached = request.mode === 'navigate'
      ? await cache.match('./', { ignoreSearch: true })
      : await cache.match(request);
    return cached || fetch(request);
  })());
});
