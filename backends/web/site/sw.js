// Keeps the game's files on the phone so that it starts and plays offline after the first visit. The
// build fills in the file list and the cache name, a digest of the files: a new build gets a new cache
// and the old one is deleted once the new worker takes over.
'use strict';

const CACHE_PREFIX = 'septet-';
const CACHE = CACHE_PREFIX + '@SEPTET_CACHE_VERSION@';
const FILES = [
  @SEPTET_CACHE_FILES@
];

// The files are revalidated with the server rather than taken from the browser's HTTP cache, which
// may still hold those of an older build under the same names.
self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// Cache first for the site's own files; anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)));
});
