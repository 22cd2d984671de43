// The page's service worker: it keeps every file of the page, so that the
// page works offline after its first visit. make_service_worker.py fills in
// the list of files and the version, a digest of their contents, so that a
// page with other files replaces the kept ones. The caches are named by the
// worker's scope too, so that two copies of the page on one host keep their
// files apart.
const PREFIX = `trelvand ${self.registration.scope} `;
const CACHE = `${PREFIX}@VERSION@`;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Every file from the server itself, never from the browser's HTTP cache,
  // which may still hold the files of the release before: a release's files
  // are kept together or not at all.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache, first; anything else as it comes.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});
