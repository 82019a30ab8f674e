// The page's half of the web backend: canvas 2D painting, pointer input, Web Audio, storage,
// links, the house banner, the screen wake lock and the closing screen. The C++ side calls
// these through js.h; they keep no game state, only what the page itself owns.
var LibraryRonda = {
  $Ronda: {
    canvas: null,
    ctx: null,
    dirty: true,
    font: 0,
    // Sizes in canvas units, as the draw list means them; the transform scales them to pixels.
    fonts: ['bold 20px sans-serif', '12px sans-serif'],
    metrics: [null, null],
    images: {},
    sounds: [],
    audio: null,
    pointer: null,
    ended: false,
    wake: {wanted: false, lock: null, state: 'off'},
    painted: 0,
    played: [],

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
      var vw = window.innerWidth, vh = window.innerHeight;
      var scale = Math.min(vw / 360, vh / 640);
      var cssW = Math.max(1, Math.floor(360 * scale)), cssH = Math.max(1, Math.floor(640 * scale));
      var dpr = window.devicePixelRatio || 1;
      var pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      if (c.width !== pw || c.height !== ph) {
        c.width = pw;
        c.height = ph;
        Ronda.metrics = [null, null];
      }
      Ronda.dirty = true;
    },

    setup: function() {
      if (Ronda.ctx) return;
      Ronda.canvas = document.getElementById('ronda-canvas');
      Ronda.ctx = Ronda.canvas.getContext('2d', {alpha: false});
      Ronda.fit();
      window.addEventListener('resize', Ronda.fit);
      // A pixel ratio change (page zoom, another monitor) fires no resize everywhere.
      var watchRatio = function() {
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        q.addEventListener('change', function() { Ronda.fit(); watchRatio(); }, {once: true});
      };
      if (window.matchMedia) watchRatio();
    },

    metric: function() {
      var m = Ronda.metrics[Ronda.font];
      if (!m) {
        var t = Ronda.ctx.measureText('ÁÑgjy');
        var size = Ronda.font === 0 ? 20 : 12;
        var ascent = t.fontBoundingBoxAscent || size * 0.93;
        var descent = t.fontBoundingBoxDescent || size * 0.24;
        m = Ronda.metrics[Ronda.font] = {ascent: ascent, line: ascent + descent};
      }
      return m;
    },

    image: function(name) {
      var im = Ronda.images[name];
      if (!im) {
        im = Ronda.images[name] = {img: new Image(), ready: false, failed: false};
        im.img.onload = function() { im.ready = true; Ronda.dirty = true; };
        im.img.onerror = function() { im.failed = true; };
        im.img.src = 'assets/' + encodeURIComponent(name) + '.svg';
      }
      return im;
    },

    toCanvas: function(e) {
      var r = Ronda.canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * 360 / r.width, (e.clientY - r.top) * 640 / r.height];
    },

    // Browsers start audio only from a user's gesture, so the first touch creates the
    // context; iOS may suspend it again later, and every touch tries to resume it.
    unlockAudio: function() {
      if (!Ronda.audio) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        try {
          Ronda.audio = new Ctx();
        } catch (e) {
          return;
        }
        Ronda.sounds.forEach(function(s) {
          var buf = Ronda.audio.createBuffer(1, s.samples.length, s.rate);
          buf.getChannelData(0).set(s.samples);
          s.buffer = buf;
        });
      }
      if (Ronda.audio.state !== 'running') Ronda.audio.resume().catch(function() {});
    },

    requestWake: function() {
      var w = Ronda.wake;
      // One request at a time: a second grant would overwrite the first lock, which then
      // would never be released.
      if (!w.wanted || w.lock || w.pending || !navigator.wakeLock ||
          document.visibilityState !== 'visible') {
        if (!navigator.wakeLock) w.state = 'unsupported';
        return;
      }
      w.state = 'requested';
      w.pending = true;
      navigator.wakeLock.request('screen').then(function(lock) {
        w.pending = false;
        if (!w.wanted || w.lock) {
          lock.release();
          return;
        }
        w.lock = lock;
        w.state = 'held';
        lock.addEventListener('release', function() {
          if (w.lock === lock) w.lock = null;
          w.state = w.wanted ? 'lost' : 'off';
        });
      }, function(err) {
        w.pending = false;
        w.state = 'refused: ' + err.name;
      });
    },
  },

  ronda_js_begin__deps: ['$Ronda'],
  ronda_js_begin: function(r, g, b) {
    Ronda.setup();
    var c = Ronda.canvas, ctx = Ronda.ctx;
    ctx.setTransform(c.width / 360, 0, 0, c.height / 640, 0, 0);
    ctx.fillStyle = Ronda.css(r, g, b);
    ctx.fillRect(0, 0, 360, 640);
    ctx.textBaseline = 'alphabetic';
    Ronda.dirty = false;
  },

  ronda_js_font__deps: ['$Ronda'],
  ronda_js_font: function(font) {
    Ronda.font = font === 0 ? 0 : 1;
    Ronda.ctx.font = Ronda.fonts[Ronda.font];
  },

  ronda_js_measure__deps: ['$Ronda'],
  ronda_js_measure: function(ptr, len) {
    return Ronda.ctx.measureText(Ronda.str(ptr, len)).width;
  },

  ronda_js_ascent__deps: ['$Ronda'],
  ronda_js_ascent: function() {
    return Ronda.metric().ascent;
  },

  ronda_js_line_height__deps: ['$Ronda'],
  ronda_js_line_height: function() {
    return Ronda.metric().line;
  },

  ronda_js_text__deps: ['$Ronda'],
  ronda_js_text: function(ptr, len, x, y, center, r, g, b) {
    var ctx = Ronda.ctx;
    ctx.textAlign = center ? 'center' : 'left';
    ctx.fillStyle = Ronda.css(r, g, b);
    ctx.fillText(Ronda.str(ptr, len), x, y);
  },

  ronda_js_image__deps: ['$Ronda'],
  ronda_js_image: function(ptr, len, x, y, w, h) {
    var im = Ronda.image(Ronda.str(ptr, len));
    if (!im.ready) return 0;
    Ronda.ctx.drawImage(im.img, x, y, w, h);
    return 1;
  },

  ronda_js_rect__deps: ['$Ronda'],
  ronda_js_rect: function(x0, y0, x1, y1, r, g, b) {
    Ronda.ctx.fillStyle = Ronda.css(r, g, b);
    Ronda.ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
  },

  ronda_js_end__deps: ['$Ronda'],
  ronda_js_end: function() {
    Ronda.painted++;
    if (Ronda.painted === 1) performance.mark('ronda-first-frame');
    // The first picture with all of its art, which is what a player actually sees.
    if (!performance.getEntriesByName('ronda-first-complete-frame').length) {
      var all = true;
      for (var k in Ronda.images) all = all && (Ronda.images[k].ready || Ronda.images[k].failed);
      if (all) performance.mark('ronda-first-complete-frame');
    }
  },

  ronda_js_take_dirty__deps: ['$Ronda'],
  ronda_js_take_dirty: function() {
    return Ronda.dirty ? 1 : 0;
  },

  ronda_js_sound__deps: ['$Ronda'],
  ronda_js_sound: function(id, name, nameLen, samples, count, rate) {
    Ronda.sounds[id] = {
      name: Ronda.str(name, nameLen),
      samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count),
      rate: rate,
      buffer: null,
    };
  },

  ronda_js_play__deps: ['$Ronda'],
  ronda_js_play: function(id) {
    var s = Ronda.sounds[id], ctx = Ronda.audio;
    if (!s) return;
    var entry = {sound: s.name, t: performance.now(), audio: ctx ? ctx.state : 'locked'};
    Ronda.played.push(entry);
    if (Ronda.played.length > 200) Ronda.played.shift();
    if (!ctx || !s.buffer) return;  // no touch yet: nothing may sound before one
    var src = ctx.createBufferSource();
    src.buffer = s.buffer;
    src.connect(ctx.destination);
    src.start();
  },

  ronda_js_storage_size: function(name, len) {
    try {
      var v = window.localStorage.getItem('ronda:' + UTF8ToString(name, len));
      return v === null ? -1 : v.length;
    } catch (e) {
      return -1;  // storage disabled: read as nothing stored
    }
  },

  ronda_js_storage_read: function(name, len, out, size) {
    var v = '';
    try {
      v = window.localStorage.getItem('ronda:' + UTF8ToString(name, len)) || '';
    } catch (e) {
    }
    for (var i = 0; i < size; i++) HEAPU8[out + i] = i < v.length ? v.charCodeAt(i) & 255 : 0;
  },

  ronda_js_storage_write: function(name, len, bytes, size) {
    var v = '';
    for (var i = 0; i < size; i++) v += String.fromCharCode(HEAPU8[bytes + i]);
    try {
      window.localStorage.setItem('ronda:' + UTF8ToString(name, len), v);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  ronda_js_open: function(ptr, len) {
    // noopener: the store page gets no handle on the game's window.
    window.open(UTF8ToString(ptr, len), '_blank', 'noopener');
  },

  ronda_js_log: function(ptr, len) {
    console.log(UTF8ToString(ptr, len));
  },

  ronda_js_viewport_width: function() {
    return window.innerWidth;
  },

  ronda_js_viewport_height: function() {
    return window.innerHeight;
  },

  ronda_js_banner_add: function(ptr, len, w, h) {
    var el = document.getElementById('ronda-banner');
    if (!el) return;
    el.dataset.unit = UTF8ToString(ptr, len);
    el.style.width = w + 'px';
    el.style.height = h + 'px';
  },

  ronda_js_banner_move: function(x, y) {
    var el = document.getElementById('ronda-banner');
    if (!el) return;
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    el.hidden = false;
  },

  ronda_js_listen__deps: ['$Ronda'],
  ronda_js_listen: function() {
    Ronda.setup();
    var c = Ronda.canvas;
    // One touch at a time, from a finger or the mouse; others wait until it lifts.
    c.addEventListener('pointerdown', function(e) {
      if (Ronda.ended || Ronda.pointer !== null) return;
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      Ronda.pointer = e.pointerId;
      try {
        c.setPointerCapture(e.pointerId);
      } catch (err) {
      }
      Ronda.unlockAudio();
      var p = Ronda.toCanvas(e);
      _ronda_touch(0, p[0], p[1]);
      e.preventDefault();
    });
    c.addEventListener('pointermove', function(e) {
      if (e.pointerId !== Ronda.pointer) return;
      var p = Ronda.toCanvas(e);
      _ronda_touch(1, p[0], p[1]);
    });
    var lift = function(e) {
      if (e.pointerId !== Ronda.pointer) return;
      Ronda.pointer = null;
      if (e.type === 'pointerup') Ronda.unlockAudio();  // iOS unlocks on the lift
      _ronda_touch(2, 0, 0);
    };
    c.addEventListener('pointerup', lift);
    c.addEventListener('pointercancel', lift);
    c.addEventListener('lostpointercapture', lift);
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    // The lock goes when the page is hidden and must be asked for again on return.
    document.addEventListener('visibilitychange', Ronda.requestWake);

    // For the browser tests and for anyone reproducing a report from the console.
    window.ronda = {
      state: function() { return UTF8ToString(_ronda_state()); },
      objects: function() { return UTF8ToString(_ronda_objects()); },
      played: function() { return Ronda.played.slice(); },
      audio: function() { return Ronda.audio ? Ronda.audio.state : 'locked'; },
      wake: function() { return {wanted: Ronda.wake.wanted, state: Ronda.wake.state}; },
      ended: function() { return Ronda.ended; },
      images: function() {
        var out = {};
        for (var k in Ronda.images)
          out[k] = Ronda.images[k].ready ? 'ready' : Ronda.images[k].failed ? 'failed' : 'loading';
        return out;
      },
    };
  },

  ronda_js_wake_lock__deps: ['$Ronda'],
  ronda_js_wake_lock: function(on) {
    var w = Ronda.wake;
    w.wanted = !!on;
    if (w.wanted) {
      Ronda.requestWake();
    } else {
      if (w.lock) w.lock.release();
      w.lock = null;
      w.state = 'off';
    }
  },

  ronda_js_closing__deps: ['$Ronda'],
  ronda_js_closing: function(idioma) {
    // A page cannot close itself: the game gives way to a plain goodbye.
    Ronda.ended = true;
    Ronda.pointer = null;
    var el = document.getElementById('ronda-closing');
    var text = {1: ['¡Hasta la próxima!', 'Vuelve a cargar la página para jugar otra vez.'],
                2: ['See you next time!', 'Reload the page to play again.']}[idioma] ||
               ['¡Hasta la próxima! · See you next time!', ''];
    if (el) {
      el.querySelector('h1').textContent = text[0];
      el.querySelector('p').textContent = text[1];
      el.hidden = false;
    }
    Ronda.canvas.hidden = true;
    var banner = document.getElementById('ronda-banner');
    if (banner) banner.hidden = true;
    if (Ronda.audio) Ronda.audio.close().catch(function() {});
  },
};

mergeInto(LibraryManager.library, LibraryRonda);
