// A cue for the eye at each buzzer: a brief flash of a coral layer above the picture, the page's
// own effect as the vibration is, so that a round's end reaches a group that cannot hear it
// (an iPhone on silent, a loud room). It never covers a touch (the layer takes none) and is
// never part of the picture the app draws. Under prefers-reduced-motion it is a slow, soft
// change of colour instead of a flash; either comes at most once a second.
var LibraryRondaFlash = {
  $RondaFlash__deps: ['$Ronda'],
  $RondaFlash__postset: 'RondaFlash.init();',
  $RondaFlash: {
    minGapMs: 1000,
    last: null,  // when the last cue showed
    // Each buzzer's cue as shown ('flash' or 'soft') or 'skipped', for tests and reports.
    cues: [],

    init: function() {
      Ronda.hooks.cues = function() { return RondaFlash.cues.slice(); };
    },

    reduced: function() {
      return !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
    },

    show: function() {
      var f = RondaFlash, now = performance.now();
      var el = document.getElementById('ronda-flash');
      if (!el || Ronda.ended) return;
      if (f.last !== null && now - f.last < f.minGapMs) {
        f.cues.push({t: now, cue: 'skipped'});
        return;
      }
      f.last = now;
      var cue = f.reduced() ? 'soft' : 'flash';
      f.cues.push({t: now, cue: cue});
      if (f.cues.length > 50) f.cues.shift();
      // Taking the class off and reading the layout starts the animation over.
      el.className = '';
      void el.offsetWidth;
      el.className = cue;
    },
  },

  ronda_js_flash__deps: ['$RondaFlash'],
  ronda_js_flash: function(name, len) {
    if (Ronda.str(name, len) === 'fallo') RondaFlash.show();
  },
};

mergeInto(LibraryManager.library, LibraryRondaFlash);
