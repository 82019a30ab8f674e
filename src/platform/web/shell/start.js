// Cache everything on the first visit, so the next start needs no network. A file of its
// own, since the page's policy allows no inline script.
'use strict';
if ('serviceWorker' in navigator)
  addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
