// The offline copy of the game: every file of the page is kept in the cache
// when the worker is installed, and the package of pictures that the page
// uses when it asks for it (each screen density has its own; a page loads one);
// the network is asked first (so a new build is taken when there is one) and
// the kept copy answers when it cannot be reached.
// Answers are given the headers that isolate the page (its threads share
// memory), for static hosts that cannot send them themselves.
'use strict';
const CACHE = 'skyrung-v1';
const FILES = ['./', 'index.html', 'page.js', 'skyrung.js', 'skyrung.wasm', 'skyrung.worker.js', 'skyrung.data',
  'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A page asks to keep the package of pictures it uses: {keep: ['pictures-1.js', 'pictures-1.data']}.
// Only such names are taken; one already kept is left as it is.
self.addEventListener('message', (event) => {
  const keep = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const files = keep.filter((f) => typeof f === 'string' && /^pictures-[0-9]+(\.[0-9]+)?\.(js|data)$/.test(f));
  if (!files.length) return;
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(files.map((f) =>
    cache.match(f).then((kept) => kept || cache.add(f))))).catch((e) => console.warn('[Offline] ' + e)));
});

function isolated(response) {
  if (!response || response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && !new URL(request.url).search) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return isolated(response);
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => {
    if (kept) return isolated(kept);
    return new Response('Skyrung is offline and this file was never kept: ' + request.url, { status: 504 });
  })));
});
