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

    init: function() {
      Ronda.onResize = function() { RondaDraw.metrics = [null, null]; };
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

    image: function(name) {
      var im = RondaDraw.images[name];
      if (!im) {
        im = RondaDraw.images[name] = {img: new Image(), ready: false, failed: false};
        im.img.onload = function() { im.ready = true; Ronda.dirty = true; };
        im.img.onerror = function() { im.failed = true; };
        im.img.src = 'assets/' + encodeURIComponent(name) + '.svg';
      }
      return im;
    },
  },

  ronda_js_begin__deps: ['$RondaDraw'],
  ronda_js_begin: function(r, g, b) {
    Ronda.setup();
    var c = Ronda.canvas, ctx = Ronda.ctx;
    ctx.setTransform(c.width / Ronda.canvasW, 0, 0, c.height / Ronda.canvasH, 0, 0);
    ctx.fillStyle = Ronda.css(r, g, b);
    ctx.fillRect(0, 0, Ronda.canvasW, Ronda.canvasH);
    ctx.textBaseline = 'alphabetic';
    Ronda.dirty = false;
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

  ronda_js_image__deps: ['$RondaDraw'],
  ronda_js_image: function(ptr, len, x, y, w, h) {
    var im = RondaDraw.image(Ronda.str(ptr, len));
    if (!im.ready) return 0;
    Ronda.ctx.drawImage(im.img, x, y, w, h);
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
    if (RondaDraw.painted === 1) performance.mark('ronda-first-frame');
    // The first picture with all of its art, which is what a player actually sees.
    if (!performance.getEntriesByName('ronda-first-complete-frame').length) {
      var all = true;
      for (var k in RondaDraw.images)
        all = all && (RondaDraw.images[k].ready || RondaDraw.images[k].failed);
      if (all) performance.mark('ronda-first-complete-frame');
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaDraw);
