// The page's shared state for the web backend: the canvas, its fit to the viewport, and the
// console hooks. Each concern (drawing, input, sound, storage, wake, page chrome) lives in a
// library file of its own beside this one and keeps only what the page itself owns.
var LibraryRondaCore = {
  $Ronda: {
    canvas: null,
    ctx: null,
    // The canvas's size in units: always 360 wide, as tall as the space's aspect gives (never
    // under 640). With the canvas element's CSS box it is the one mapping between canvas units
    // and CSS pixels (toCanvas, and anything laid over the canvas, use these).
    canvasW: 360,
    canvasH: 640,
    dirty: true,
    touched: -Infinity,  // performance.now() of the latest touch
    ended: false,
    // Every concern adds its own console hooks here (window.ronda is built from it).
    hooks: {},
    // Called after the viewport's size changes (a rotation, a resized window).
    onDisplayChange: [],
    displayChanged: function() {
      Ronda.onDisplayChange.forEach(function(f) { f(); });
    },

    str: function(ptr, len) {
      return len ? UTF8ToString(ptr, len) : '';
    },
    css: function(r, g, b) {
      return 'rgb(' + r + ',' + g + ',' + b + ')';
    },

    // The space the page gives the canvas: its stage's box, which lies inside whatever padding
    // the page keeps (safe areas), or the viewport when there is no stage.
    space: function() {
      var stage = Ronda.canvas.parentElement;
      var w = stage ? stage.clientWidth : 0, h = stage ? stage.clientHeight : 0;
      if (!(w > 0 && h > 0)) { w = window.innerWidth; h = window.innerHeight; }
      return [Math.max(1, w), Math.max(1, h)];
    },

    // Where the stage lies in the viewport. The stage is the safe area, clear of a notch, the
    // rounded corners and a home indicator (index.html pads the page by their insets), and
    // the app is told it is the display, so that nothing it places hides under them.
    stageOrigin: function() {
      var stage = Ronda.canvas.parentElement;
      if (!stage) return [0, 0];
      var r = stage.getBoundingClientRect();
      return [r.left, r.top];
    },

    // A portrait phone is filled edge to edge: the canvas is as tall as the space's aspect
    // gives. A wider space gets the 360 x 640 picture centred, its sides in the page's own
    // background (the app's paper). The backing store is at the device's pixel ratio, so text
    // and art stay sharp on a phone. The app lays its screen out again for a new height
    // before its next frame (web/main_loop.cpp).
    fit: function() {
      var c = Ronda.canvas, sp = Ronda.space(), vw = sp[0], vh = sp[1];
      var h = Math.max(640, Math.min(1440, Math.round(360 * vh / vw)));
      var scale = Math.min(vw / 360, vh / h);
      var cssW = Math.max(1, Math.min(vw, Math.round(360 * scale)));
      var cssH = Math.max(1, Math.min(vh, Math.round(h * scale)));
      var dpr = window.devicePixelRatio || 1;
      var pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      Ronda.canvasH = h;
      if (c.width !== pw || c.height !== ph) {
        c.width = pw;
        c.height = ph;
        if (Ronda.onResize) Ronda.onResize();
      }
      Ronda.dirty = true;
    },

    setup: function() {
      if (Ronda.ctx) return;
      Ronda.canvas = document.getElementById('ronda-canvas');
      // desynchronized: a changed canvas goes to the screen on its own, not through a
      // commit of the whole page; without a GPU that commit costs more than the paint.
      Ronda.ctx = Ronda.canvas.getContext('2d', {alpha: false, desynchronized: true});
      Ronda.fit();
      Ronda.seen = [window.innerWidth, window.innerHeight];
      window.addEventListener('resize', Ronda.checkSize);
      // A pixel ratio change (page zoom, another monitor) fires no resize everywhere.
      var watchRatio = function() {
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var again = function() { Ronda.fit(); watchRatio(); };
        if (q.addEventListener) q.addEventListener('change', again, {once: true});
        else if (q.addListener) q.addListener(function once() { q.removeListener(once); again(); });
      };
      if (window.matchMedia) watchRatio();
    },

    // A rotation can pass through passing sizes while the page's zoom settles, and the last
    // step fires no resize event everywhere: so the frame loop asks too (canvas_height below).
    checkSize: function() {
      var w = window.innerWidth, h = window.innerHeight;
      if (Ronda.seen && Ronda.seen[0] === w && Ronda.seen[1] === h) return;
      Ronda.seen = [w, h];
      Ronda.fit();
      // Outside the frame that noticed it: the banner is placed again between frames.
      setTimeout(Ronda.displayChanged, 0);
    },

    toCanvas: function(e) {
      var r = Ronda.canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * Ronda.canvasW / r.width,
              (e.clientY - r.top) * Ronda.canvasH / r.height];
    },

    // For the browser tests and for anyone reproducing a report from the console.
    expose: function() {
      var api = {
        state: function() { return UTF8ToString(_ronda_state()); },
        objects: function() { return UTF8ToString(_ronda_objects()); },
        ended: function() { return Ronda.ended; },
        canvas: function() { return [Ronda.canvasW, Ronda.canvasH]; },
      };
      for (var k in Ronda.hooks) api[k] = Ronda.hooks[k];
      window.ronda = api;
    },
  },

  ronda_js_take_dirty__deps: ['$Ronda'],
  ronda_js_take_dirty: function() {
    return Ronda.dirty ? 1 : 0;
  },

  ronda_js_canvas_height__deps: ['$Ronda'],
  ronda_js_canvas_height: function() {
    Ronda.setup();
    Ronda.checkSize();
    return Ronda.canvasH;
  },

  ronda_js_viewport_width__deps: ['$Ronda'],
  ronda_js_viewport_width: function() {
    Ronda.setup();
    return Ronda.space()[0];
  },

  ronda_js_viewport_height__deps: ['$Ronda'],
  ronda_js_viewport_height: function() {
    Ronda.setup();
    return Ronda.space()[1];
  },

  ronda_js_start_later: function() {
    setTimeout(function() { _ronda_start(); }, 0);
  },
};

mergeInto(LibraryManager.library, LibraryRondaCore);
