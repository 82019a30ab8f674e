// Canvas 2D painting of the draw list. Sizes are canvas units, as the draw list means them;
// the transform scales them to the backing store's pixels.
var LibraryRondaDraw = {
  $RondaDraw__deps: ['$Ronda'],
  $RondaDraw__postset: 'RondaDraw.init();',
  $RondaDraw: {
    font: 0,
    // 26 and 14 canvas units, as kFont0Size and kFont1Size.
    fonts: ['bold 26px sans-serif', '14px sans-serif'],
    sizes: [26, 14],
    metrics: [null, null],
    images: {},
    painted: 0,
    pixels: 0,
    clipped: false,
    complete: false,  // the first picture with all its art was marked

    // Canvas units to device pixels, and the transform that draws in units.
    scaleX: function() { return Ronda.canvas.width / Ronda.canvasW; },
    scaleY: function() { return Ronda.canvas.height / Ronda.canvasH; },
    units: function() {
      Ronda.ctx.setTransform(RondaDraw.scaleX(), 0, 0, RondaDraw.scaleY(), 0, 0);
    },

    init: function() {
      Ronda.onResize = function() {
        RondaDraw.metrics = [null, null];
        // No raster of the old size is drawn again.
        for (var k in RondaDraw.images) RondaDraw.images[k].sizes = {};
      };
      // The canvas fitted and its backing store made (megabytes on a phone's screen) in a task
      // of its own, while the wasm is still on its way, rather than in the first frame's.
      // Nothing is drawn, so the canvas has no new picture to hand on either.
      setTimeout(function() {
        if (!document.getElementById('ronda-canvas')) return;
        Ronda.setup();
        RondaDraw.units();
      }, 0);
      // For the tests: the picture the canvas keeps against the same list painted whole over
      // it, in the same canvas (a second one may rasterise glyphs another way); the count of
      // pixels that differ, and the first one. Null while a full paint is due anyway (the page
      // changed size, an image arrived).
      Ronda.hooks.paintCheck = function() {
        if (Ronda.dirty || !Ronda.ctx) return null;
        var c = Ronda.canvas, ctx = Ronda.ctx, painted = RondaDraw.painted;
        var pixels = RondaDraw.pixels;
        var a = ctx.getImageData(0, 0, c.width, c.height).data;
        _ronda_paint_whole();
        RondaDraw.painted = painted;
        RondaDraw.pixels = pixels;
        var b = ctx.getImageData(0, 0, c.width, c.height).data;
        var n = 0, first = null;
        for (var i = 0; i < a.length; i += 4) {
          if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
            if (n++ === 0) first = [(i / 4) % c.width, Math.floor(i / 4 / c.width)];
          }
        }
        return {differ: n, first: first, size: [c.width, c.height]};
      };
      // For the tests and the benchmark: how many paints, and how many device pixels they
      // cleared and painted again, since the page opened.
      Ronda.hooks.paintCount = function() {
        return {paints: RondaDraw.painted, pixels: RondaDraw.pixels};
      };
      Ronda.hooks.images = function() {
        var out = {};
        for (var k in RondaDraw.images) {
          var im = RondaDraw.images[k];
          out[k] = im.ready ? 'ready' : im.failed ? 'failed' : 'loading';
        }
        return out;
      };
    },

    metric: function() {
      var m = RondaDraw.metrics[RondaDraw.font];
      if (!m) {
        var t = Ronda.ctx.measureText('ÁÑgjy');
        var size = RondaDraw.sizes[RondaDraw.font];
        var ascent = t.fontBoundingBoxAscent || size * 0.93;
        var descent = t.fontBoundingBoxDescent || size * 0.24;
        m = RondaDraw.metrics[RondaDraw.font] = {ascent: ascent, line: ascent + descent};
      }
      return m;
    },

    raster: function(im, dw, dh) {
      var n = 0;
      for (var k in im.sizes) n++;
      if (n >= 8) im.sizes = {};  // art that grows or shrinks: keep the latest sizes only
      var bitmap = im.sizes[dw + 'x' + dh] = document.createElement('canvas');
      bitmap.width = dw;
      bitmap.height = dh;
      bitmap.getContext('2d').drawImage(im.img, 0, 0, dw, dh);
      return bitmap;
    },

    // Rasters made ahead of need, one a task. A page's first raster may take a WebKit page a
    // tenth of a second (its canvas machinery starts then): made in the frame after a press,
    // it held up the press's sound, which may be waiting for the audio to start, past the
    // time it may still sound.
    queue: [],
    later: function(im, dw, dh) {
      RondaDraw.queue.push({im: im, w: dw, h: dh, sizes: im.sizes});
      if (RondaDraw.queue.length === 1) setTimeout(RondaDraw.ahead, 0);
    },
    // None is made this long after a touch: its response, and any sound it waits to start,
    // come first.
    calmMs: 150,
    ahead: function() {
      var wait = Ronda.touched + RondaDraw.calmMs - performance.now();
      if (wait > 0) {
        setTimeout(RondaDraw.ahead, wait);
        return;
      }
      var job = RondaDraw.queue.shift();
      if (!job) return;
      var im = job.im;
      // Not for a page size since changed (onResize started the sizes afresh), nor twice.
      if (im.sizes === job.sizes && !im.sizes[job.w + 'x' + job.h]) {
        // A pixel read makes the engine rasterise now, in this task, not in the next paint.
        RondaDraw.raster(im, job.w, job.h).getContext('2d').getImageData(0, 0, 1, 1);
      }
      RondaDraw.arrived(im);
      if (RondaDraw.queue.length) setTimeout(RondaDraw.ahead, 0);
    },

    // Art is drawn from now on; the frame that shows it is a full paint.
    arrived: function(im) {
      if (im.ready) return;
      im.ready = true;
      Ronda.dirty = true;
    },

    image: function(name) {
      var im = RondaDraw.images[name];
      if (!im) {
        im = RondaDraw.images[name] = {img: new Image(), ready: false, failed: false, sizes: {}};
        im.img.onload = function() {
          // At the size art is most often drawn at: its own, in canvas units. It is drawn
          // from the frame after that raster, so no frame waits for it.
          var w = im.img.naturalWidth, h = im.img.naturalHeight;
          if (!(w > 0 && h > 0 && Ronda.ctx)) {
            RondaDraw.arrived(im);
            return;
          }
          RondaDraw.later(im, Math.round(w * RondaDraw.scaleX()),
                          Math.round(h * RondaDraw.scaleY()));
        };
        im.img.onerror = function() { im.failed = true; };
        im.img.src = 'assets/' + encodeURIComponent(name) + '.svg';
      }
      return im;
    },
  },

  ronda_js_begin__deps: ['$RondaDraw'],
  ronda_js_begin: function(r, g, b, full) {
    Ronda.setup();
    var c = Ronda.canvas, ctx = Ronda.ctx;
    RondaDraw.units();
    if (full) {
      ctx.fillStyle = Ronda.css(r, g, b);
      ctx.fillRect(0, 0, Ronda.canvasW, Ronda.canvasH);
      RondaDraw.pixels += c.width * c.height;
    }
    ctx.textBaseline = 'alphabetic';
    Ronda.dirty = false;
  },

  // A region in canvas units, widened to whole device pixels: inside it everything is painted
  // again, outside it nothing is touched.
  ronda_js_clip__deps: ['$RondaDraw'],
  ronda_js_clip: function(x0, y0, x1, y1, r, g, b) {
    var c = Ronda.canvas, ctx = Ronda.ctx, sx = RondaDraw.scaleX(), sy = RondaDraw.scaleY();
    var px0 = Math.max(0, Math.floor(x0 * sx)), py0 = Math.max(0, Math.floor(y0 * sy));
    var px1 = Math.min(c.width, Math.ceil(x1 * sx)), py1 = Math.min(c.height, Math.ceil(y1 * sy));
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(px0, py0, Math.max(0, px1 - px0), Math.max(0, py1 - py0));
    ctx.clip();
    ctx.fillStyle = Ronda.css(r, g, b);
    ctx.fillRect(px0, py0, px1 - px0, py1 - py0);
    RondaDraw.units();
    RondaDraw.clipped = true;
    RondaDraw.pixels += Math.max(0, px1 - px0) * Math.max(0, py1 - py0);
  },

  ronda_js_unclip__deps: ['$RondaDraw'],
  ronda_js_unclip: function() {
    if (!RondaDraw.clipped) return;
    RondaDraw.clipped = false;
    Ronda.ctx.restore();
    // restore() also took back the font the texts in the region chose.
    Ronda.ctx.font = RondaDraw.fonts[RondaDraw.font];
  },

  ronda_js_font__deps: ['$RondaDraw'],
  ronda_js_font: function(font) {
    Ronda.setup();  // the app measures text before its first paint
    RondaDraw.font = font === 0 ? 0 : 1;
    Ronda.ctx.font = RondaDraw.fonts[RondaDraw.font];
  },

  ronda_js_measure__deps: ['$RondaDraw'],
  ronda_js_measure: function(ptr, len) {
    return Ronda.ctx.measureText(Ronda.str(ptr, len)).width;
  },

  ronda_js_ascent__deps: ['$RondaDraw'],
  ronda_js_ascent: function() {
    return RondaDraw.metric().ascent;
  },

  ronda_js_line_height__deps: ['$RondaDraw'],
  ronda_js_line_height: function() {
    return RondaDraw.metric().line;
  },

  ronda_js_text__deps: ['$RondaDraw'],
  ronda_js_text: function(ptr, len, x, y, center, r, g, b) {
    var ctx = Ronda.ctx;
    ctx.textAlign = center ? 'center' : 'left';
    ctx.fillStyle = Ronda.css(r, g, b);
    ctx.fillText(Ronda.str(ptr, len), x, y);
  },

  // Art is rasterised once per size it is drawn at, in device pixels, and then copied: an SVG
  // drawn straight would be rasterised again on every paint. Both edges snap to whole pixels,
  // so the copy is sharp and art that touches on the canvas touches on the screen. Most
  // rasters are made ahead, as the art arrives (RondaDraw.later).
  ronda_js_image__deps: ['$RondaDraw'],
  ronda_js_image: function(ptr, len, x, y, w, h) {
    var im = RondaDraw.image(Ronda.str(ptr, len));
    if (!im.ready) return 0;
    var sx = RondaDraw.scaleX(), sy = RondaDraw.scaleY();
    var x0 = Math.round(x * sx), x1 = Math.round((x + w) * sx);
    var y0 = Math.round(y * sy), y1 = Math.round((y + h) * sy);
    var dw = x1 - x0, dh = y1 - y0;
    if (dw <= 0 || dh <= 0) return 1;
    var bitmap = im.sizes[dw + 'x' + dh] || RondaDraw.raster(im, dw, dh);
    var ctx = Ronda.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(bitmap, x0, y0);
    RondaDraw.units();
    return 1;
  },

  ronda_js_rect__deps: ['$RondaDraw'],
  ronda_js_rect: function(x0, y0, x1, y1, r, g, b) {
    Ronda.ctx.fillStyle = Ronda.css(r, g, b);
    Ronda.ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
  },

  ronda_js_end__deps: ['$RondaDraw'],
  ronda_js_end: function() {
    RondaDraw.painted++;
    if (RondaDraw.painted === 1) {
      performance.mark('ronda-first-frame');
      // Shown now that it is fitted and painted; inherit: a page asking for the phone upright
      // hides the stage, and the canvas with it.
      Ronda.canvas.style.visibility = 'inherit';
    }
    // The first picture with all of its art, which is what a player actually sees.
    if (!RondaDraw.complete) {
      var all = true;
      for (var k in RondaDraw.images)
        all = all && (RondaDraw.images[k].ready || RondaDraw.images[k].failed);
      if (all) {
        performance.mark('ronda-first-complete-frame');
        // The page's stand-in for the start screen, under which the canvas was painted.
        var first = document.getElementById('ronda-first');
        if (first) first.hidden = true;
      }
      RondaDraw.complete = all;
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaDraw);
