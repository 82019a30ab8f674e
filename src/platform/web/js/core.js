// The page's shared state for the web backend: the canvas, its fit to the viewport, and the
// console hooks. Each concern (drawing, input, sound, storage, wake, page chrome) lives in a
// library file of its own beside this one and keeps only what the page itself owns.
var LibraryRondaCore = {
  $Ronda: {
    canvas: null,
    ctx: null,
    dirty: true,
    ended: false,
    // Every concern adds its own console hooks here (window.ronda is built from it).
    hooks: {},

    str: function(ptr, len) {
      return len ? UTF8ToString(ptr, len) : '';
    },
    css: function(r, g, b) {
      return 'rgb(' + r + ',' + g + ',' + b + ')';
    },

    // The canvas fills as much of the viewport as a 360 x 640 portrait picture can, centred
    // (the bars are the page's background), with a backing store at the device's pixel ratio
    // so that text and art stay sharp on a phone.
    fit: function() {
      var c = Ronda.canvas;
      var box = Ronda.safeBox();
      var vw = box.w, vh = box.h;
      var scale = Math.min(vw / 360, vh / 640);
      var cssW = Math.max(1, Math.floor(360 * scale)), cssH = Math.max(1, Math.floor(640 * scale));
      var dpr = window.devicePixelRatio || 1;
      var pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      if (c.width !== pw || c.height !== ph) {
        c.width = pw;
        c.height = ph;
        if (Ronda.onResize) Ronda.onResize();
      }
      Ronda.dirty = true;
    },

    // The part of the viewport clear of a phone's notch, rounded corners and home indicator:
    // the page pads itself by the safe-area insets (index.html), so the body's content box
    // is what the picture and the banner may use.
    safeBox: function() {
      var s = window.getComputedStyle(document.body);
      var px = function(v) { return parseFloat(v) || 0; };
      var left = px(s.paddingLeft), top = px(s.paddingTop);
      return {x: left, y: top, w: Math.max(1, window.innerWidth - left - px(s.paddingRight)),
              h: Math.max(1, window.innerHeight - top - px(s.paddingBottom))};
    },

    setup: function() {
      if (Ronda.ctx) return;
      Ronda.canvas = document.getElementById('ronda-canvas');
      Ronda.ctx = Ronda.canvas.getContext('2d', {alpha: false});
      Ronda.fit();
      window.addEventListener('resize', Ronda.fit);
      // A pixel ratio change (page zoom, another monitor) fires no resize everywhere.
      // Safari before 14 has only the older addListener on a media query list.
      var watchRatio = function() {
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var changed = function() {
          if (q.removeEventListener) q.removeEventListener('change', changed);
          else q.removeListener(changed);
          Ronda.fit();
          watchRatio();
        };
        if (q.addEventListener) q.addEventListener('change', changed);
        else if (q.addListener) q.addListener(changed);
      };
      if (window.matchMedia) watchRatio();
    },

    toCanvas: function(e) {
      var r = Ronda.canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * 360 / r.width, (e.clientY - r.top) * 640 / r.height];
    },

    // For the browser tests and for anyone reproducing a report from the console.
    expose: function() {
      var api = {
        state: function() { return UTF8ToString(_ronda_state()); },
        objects: function() { return UTF8ToString(_ronda_objects()); },
        ended: function() { return Ronda.ended; },
      };
      for (var k in Ronda.hooks) api[k] = Ronda.hooks[k];
      window.ronda = api;
    },
  },

  ronda_js_take_dirty__deps: ['$Ronda'],
  ronda_js_take_dirty: function() {
    return Ronda.dirty ? 1 : 0;
  },

  // The display the app lays out for is the safe area, so nothing it places hides under
  // the phone's edges.
  ronda_js_viewport_width__deps: ['$Ronda'],
  ronda_js_viewport_width: function() {
    return Math.floor(Ronda.safeBox().w);
  },

  ronda_js_viewport_height__deps: ['$Ronda'],
  ronda_js_viewport_height: function() {
    return Math.floor(Ronda.safeBox().h);
  },
};

mergeInto(LibraryManager.library, LibraryRondaCore);
