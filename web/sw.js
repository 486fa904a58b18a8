// The page's offline copy. Each build's files are kept together in a cache of
// their own, named by the build's version; the page names each of its
// downloads with its build ("korv.wasm?v=..."), so a page never mixes the
// files of two builds. The page itself is asked of the server on every visit
// and taken from the cache only when the server cannot be reached, so a
// visit runs the build the server has. A new build's worker keeps its files
// and takes over at once: a page already open has all it needs, keeps its
// run, and is told of the new build. The build writes the version and the
// list of files.
'use strict';

const kVersion = '@VERSION@';
const kFiles = ['@FILES@'];
const kCache = `korv-${kVersion}`;
// How long a visit waits for the server before it starts from the cache.
const kPageWaitMs = 4000;

// The files are those the page has just loaded: the browser's cache has them,
// and asks the server only whether they are still the same.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('korv-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
    for (const client of await self.clients.matchAll({ type: 'window' })) {
      client.postMessage({ build: kVersion });
    }
  })());
});

// The page from the server, or from the cache when the server does not answer in time.
async function page(request, cache) {
  const timeout = new AbortController();
  const timer = setTimeout(() => timeout.abort(), kPageWaitMs);
  try {
    const response = await fetch(request.url, { cache: 'no-cache', signal: timeout.signal });
    if (response.ok) return response;
  } catch (error) {
    // no network: the copy kept
  } finally {
    clearTimeout(timer);
  }
  return (await cache.match('./')) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    if (request.mode === 'navigate') return page(request, cache);
    // Another build's file (a page newer than this worker): from the server.
    const build = url.searchParams.get('v');
    if (build !== null && build !== kVersion) return fetch(request);
    return (await cache.match(request)) || fetch(request);
  })());
});
