// Keeps the screen on while a play screen is up, between rounds too. Where the page is a
// secure context the screen wake lock does it. Elsewhere (a phone on plain http over the LAN
// has no wake lock) a muted inline video plays meanwhile, since browsers keep the screen on
// for a playing video; its picture is a stream of a tiny canvas, so there is no media file
// to fetch. Where neither works, the page says so once, in a small notice off the play area.
var LibraryRondaWake = {
  $RondaWake__deps: ['$Ronda'],
  $RondaWake__postset: 'RondaWake.init();',
  $RondaWake: {
    wanted: false,
    lock: null,
    pending: false,
    state: 'off',
    idioma: 0,
    // The fallback: 'none' (not needed or not made yet), 'ready', 'playing', 'paused',
    // 'unavailable' (this browser cannot do it).
    media: null,
    mediaState: 'none',
    primed: false,
    painter: null,
    notices: 0,

    init: function() {
      Ronda.hooks.wake = function() { return {wanted: RondaWake.wanted, state: RondaWake.state}; };
      Ronda.hooks.wakeFallback = function() {
        return {media: RondaWake.mediaState, notices: RondaWake.notices};
      };
      // The lock goes when the page is hidden and must be asked for again on return.
      document.addEventListener('visibilitychange', RondaWake.request);
      // Browsers start media only from a user's touch: every touch may have to start it. A
      // finger's touch counts as the user's from its lift on, so both ends of it try.
      // Safari before 13 has touch events only.
      var ends = window.PointerEvent ? ['pointerdown', 'pointerup'] : ['touchstart', 'touchend'];
      ends.forEach(function(type) { document.addEventListener(type, RondaWake.touch, true); });
    },

    refused: false,

    // navigator.wakeLock exists only in secure contexts; a browser may refuse it even there
    // (a battery saver), and then the video stands in for it too.
    native: function() {
      return !!navigator.wakeLock && window.isSecureContext !== false && !RondaWake.refused;
    },

    request: function() {
      var w = RondaWake;
      if (!w.native()) {
        if (!w.refused) w.state = 'unsupported';
        w.follow();
        return;
      }
      // One request at a time: a second grant would overwrite the first lock, which then
      // would never be released.
      if (!w.wanted || w.lock || w.pending || document.visibilityState !== 'visible') return;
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
        w.refused = true;
        w.follow();
      });
    },

    // The fallback video, made once: 2 x 2 pixels in the viewport's corner, nearly
    // transparent and deaf to touches. Chromium holds the screen for a playing stream only
    // while it is on screen, so it is not hidden. No loop attribute: a stream never ends,
    // and WebKit refuses to keep the screen on for a looping element.
    make: function() {
      var w = RondaWake;
      if (w.media || w.mediaState === 'unavailable') return w.media;
      var canvas = document.createElement('canvas');
      canvas.width = canvas.height = 2;
      var v = document.createElement('video');
      if (typeof canvas.captureStream !== 'function' || !('srcObject' in v)) {
        w.mediaState = 'unavailable';
        return null;
      }
      var g = canvas.getContext('2d');
      var tick = 0;
      w.paint = function() {
        // A stream only sends frames when its canvas changes.
        g.fillStyle = tick++ % 2 ? '#2b1d4e' : '#2c1d4e';
        g.fillRect(0, 0, 2, 2);
      };
      w.paint();
      v.muted = true;
      v.defaultMuted = true;
      v.setAttribute('muted', '');
      v.playsInline = true;
      v.setAttribute('playsinline', '');
      v.setAttribute('aria-hidden', 'true');
      v.tabIndex = -1;
      v.disablePictureInPicture = true;
      v.disableRemotePlayback = true;
      v.id = 'ronda-awake';
      v.style.cssText = 'position:fixed;left:0;top:0;width:2px;height:2px;opacity:0.01;' +
                        'pointer-events:none;z-index:-1';
      try {
        v.srcObject = canvas.captureStream(1);
      } catch (e) {
        w.mediaState = 'unavailable';
        return null;
      }
      document.body.appendChild(v);
      w.media = v;
      w.mediaState = 'ready';
      return v;
    },

    play: function() {
      var w = RondaWake, v = w.make();
      if (!v) {
        w.notice();
        return;
      }
      if (!w.painter) w.painter = setInterval(w.paint, 1000);
      var p = v.play();
      w.mediaState = 'playing';
      if (p && p.catch) {
        p.catch(function(err) {
          var name = err && err.name;
          if (!w.wanted || name === 'AbortError') return;  // stopped before it started
          if (name === 'NotAllowedError') {
            // Not started by a touch: the next touch starts it.
            w.mediaState = 'waiting for a touch';
          } else {
            w.mediaState = 'unavailable';
            w.stop();
            w.notice();
          }
        });
      }
    },

    stop: function() {
      var w = RondaWake;
      if (w.painter) clearInterval(w.painter);
      w.painter = null;
      if (w.media && !w.media.paused) w.media.pause();
      if (w.media && w.mediaState !== 'unavailable') w.mediaState = 'paused';
    },

    // Makes the fallback do what the play screen wants now.
    follow: function() {
      var w = RondaWake;
      if (w.native()) return;
      if (w.wanted && document.visibilityState === 'visible') w.play();
      else if (w.media) w.stop();
    },

    // From inside the user's touch: start the video if the screen wants it, or once, briefly,
    // so that a browser that insists on a touch lets it play later on a play screen.
    touch: function() {
      var w = RondaWake;
      if (Ronda.ended || w.native()) return;
      if (w.wanted) {
        if (w.mediaState !== 'playing') w.play();
        return;
      }
      if (w.primed) return;
      var v = w.make();
      if (!v) return;
      w.primed = true;
      var p = v.play();
      var settle = function() {
        if (!w.wanted) w.stop();
      };
      if (p && p.then) {
        p.then(settle, function(err) {
          // Not taken as the user's yet (the finger still down): the lift tries again.
          if (err && err.name === 'NotAllowedError') w.primed = false;
          settle();
        });
      } else {
        settle();
      }
    },

    // Into the tallest band of the picture that no control, no text box and not the banner
    // crosses, so that the notice hides nothing a player needs; where no band is tall enough it
    // stays along the top edge, as the page's style puts it.
    placeNotice: function(el) {
      var c = Ronda.canvas.getBoundingClientRect(), k = c.height / Ronda.canvasH;
      var spans = [];
      JSON.parse(UTF8ToString(_ronda_objects())).forEach(function(o) {
        if (o.visible && o.w > 0 && o.h > 0) spans.push([c.top + o.y * k, c.top + (o.y + o.h) * k]);
      });
      var banner = document.getElementById('ronda-banner');
      if (banner && !banner.hidden) {
        var b = banner.getBoundingClientRect();
        spans.push([b.top, b.bottom]);
      }
      spans.sort(function(a, b) { return a[0] - b[0]; });
      var best = null, from = c.top;
      spans.concat([[c.bottom, c.bottom]]).forEach(function(sp) {
        if (sp[0] - from > (best ? best[1] - best[0] : 0)) best = [from, sp[0]];
        from = Math.max(from, sp[1]);
      });
      var h = el.getBoundingClientRect().height;
      if (best && best[1] - best[0] >= h + 4)
        el.style.top = Math.round(best[0] + (best[1] - best[0] - h) / 2) + 'px';
    },

    // Once per page: the screen may go dark during a round here.
    notice: function() {
      var w = RondaWake;
      if (w.notices > 0) return;
      w.notices++;
      var el = document.getElementById('ronda-notice');
      if (!el) return;
      el.textContent = w.idioma === 2 ?
          'This browser cannot keep the screen on: it may go dark during a round.' :
          'Este navegador no puede mantener la pantalla encendida: puede apagarse en una ronda.';
      el.hidden = false;
      w.placeNotice(el);
      var hide = function() { el.hidden = true; };
      el.addEventListener('click', hide, {once: true});
      setTimeout(hide, 10000);
    },
  },

  ronda_js_wake_lock__deps: ['$RondaWake'],
  ronda_js_wake_lock: function(on, idioma) {
    var w = RondaWake;
    w.wanted = !!on;
    w.idioma = idioma;
    if (w.wanted) {
      w.request();
    } else {
      if (w.lock) w.lock.release();
      w.lock = null;
      w.state = 'off';
      w.follow();
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaWake);
