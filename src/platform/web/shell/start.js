// The page's own start, a file of its own since the page's policy allows no inline script.
'use strict';

// The app's script once the start screen's art is on the screen: on a weak signal the little
// that makes the first screen comes first, not after the app's far larger wasm, and the page's
// first layout and paint are done before the app's start takes the main thread. Where the
// browser tells when the largest of that art, the title, was painted, from then; elsewhere from the frame
// after it is decoded.
(function() {
  var started = false;
  var start = function() {
    if (started) return;
    started = true;
    var s = document.createElement('script');
    s.src = 'ronda.js';
    document.body.appendChild(s);
  };
  var soon = function() { setTimeout(start, 0); };
  var types = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes || [];
  if (types.indexOf('largest-contentful-paint') >= 0) {
    var title = document.querySelector('#ronda-first .title');
    new PerformanceObserver(function(list, observer) {
      if (!list.getEntries().some(function(e) { return e.element === title; })) return;
      observer.disconnect();
      soon();
    }).observe({type: 'largest-contentful-paint', buffered: true});
  } else {
    var art = Array.prototype.slice.call(document.querySelectorAll('#ronda-first img'));
    Promise.all(art.map(function(img) {
      return img.decode ? img.decode().catch(function() {}) : Promise.resolve();
    })).then(function() { requestAnimationFrame(soon); });
  }
  // Art that never arrives holds nothing up for long.
  setTimeout(start, 2000);
})();

// Cache everything on the first visit, so the next start needs no network.
if ('serviceWorker' in navigator)
  addEventListener('load', function() {
    navigator.serviceWorker.register('sw.js').catch(function() {});
  });
