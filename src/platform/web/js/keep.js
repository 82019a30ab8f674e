// What the browser keeps of a run, so that a reload, a tab the phone discarded in the
// background or an installed app it closed does not cost the group its evening: the language,
// the six scores and the panel mode, with the time they were kept, in one localStorage item.
// It is written a moment after every change (a score, the language, the panel mode, which
// changes at every play screen), off the frame that made it, and at once when the page is
// hidden or goes away, so its time is that of the last moment of play. The next start goes
// on from it when it is recent (an evening, not last week's party); an exit through the app's
// own button forgets it, so the next start is fresh.
var LibraryRondaKeep = {
  $RondaKeep__deps: ['$Ronda'],
  $RondaKeep__postset: 'RondaKeep.init();',
  $RondaKeep: {
    item: 'ronda-run',
    version: 1,
    maxAgeMs: 12 * 60 * 60 * 1000,
    // A clock set back a little (a phone syncing its time) still finds the state recent.
    skewMs: 5 * 60 * 1000,
    warned: false,
    // The change not yet written, and when it will be: browsers may take their time over the
    // first write (Firefox opens its store then), which must not hold up a touch's events.
    pending: null,
    timer: null,
    delayMs: 250,

    init: function() {
      Ronda.hooks.kept = function() { return RondaKeep.read(); };
      // For tests and reports: the next start is a fresh one, unless play changes the run.
      Ronda.hooks.forget = function() { RondaKeep.drop(); };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') RondaKeep.save();
      });
      window.addEventListener('pagehide', RondaKeep.save);
    },

    save: function() {
      var k = RondaKeep;
      if (k.timer !== null) clearTimeout(k.timer);
      k.timer = null;
      if (k.pending) k.write(k.pending);
      k.pending = null;
    },

    warn: function(what) {
      if (RondaKeep.warned) return;
      RondaKeep.warned = true;
      console.error('Ronda: the browser does not let the page keep ' + what +
                    '; a reload will start the game afresh');
    },

    write: function(rec) {
      rec.t = Date.now();
      try {
        window.localStorage.setItem(RondaKeep.item, JSON.stringify(rec));
      } catch (e) {
        RondaKeep.warn('the scores');
      }
    },

    // Nothing kept, nothing about to be.
    drop: function() {
      var k = RondaKeep;
      if (k.timer !== null) clearTimeout(k.timer);
      k.timer = null;
      k.pending = null;
      k.forget();
    },

    forget: function() {
      try {
        window.localStorage.removeItem(RondaKeep.item);
      } catch (e) {
        // Nothing could be kept either.
      }
    },

    whole: function(v, lo, hi) {
      return typeof v === 'number' && Number.isInteger(v) && v >= lo && v <= hi;
    },

    // The kept record when it is a run's and recent, else null (and a stale or damaged one
    // is dropped, so that it cannot come back later).
    read: function() {
      var text;
      try {
        text = window.localStorage.getItem(RondaKeep.item);
      } catch (e) {
        return null;
      }
      if (text === null) return null;
      var rec = null;
      try {
        rec = JSON.parse(text);
      } catch (e) {
      }
      var k = RondaKeep, age = rec && typeof rec.t === 'number' ? Date.now() - rec.t : NaN;
      var ok = rec && rec.v === k.version && age >= -k.skewMs && age <= k.maxAgeMs &&
               (rec.idioma === 1 || rec.idioma === 2) && k.whole(rec.n, 0, 2) &&
               Array.isArray(rec.e) && rec.e.length === 6 &&
               rec.e.every(function(s) { return k.whole(s, -2147483648, 2147483647); });
      if (!ok) {
        k.forget();
        return null;
      }
      return rec;
    },
  },

  // Fills out (8 ints: idioma, n, e1..e6) and returns 1 when a recent run was kept.
  ronda_js_kept__deps: ['$RondaKeep'],
  ronda_js_kept: function(out) {
    var rec = RondaKeep.read();
    if (!rec) return 0;
    HEAP32.set([rec.idioma, rec.n].concat(rec.e), out >> 2);
    return 1;
  },

  // vals: 8 ints as ronda_js_kept gives them.
  ronda_js_keep__deps: ['$RondaKeep'],
  ronda_js_keep: function(vals) {
    var v = Array.prototype.slice.call(HEAP32.subarray(vals >> 2, (vals >> 2) + 8));
    var k = RondaKeep;
    k.pending = {v: k.version, idioma: v[0], n: v[1], e: v.slice(2)};
    if (k.timer === null) k.timer = setTimeout(k.save, k.delayMs);
  },

  ronda_js_keep_end__deps: ['$RondaKeep'],
  ronda_js_keep_end: function() {
    RondaKeep.drop();
  },
};

mergeInto(LibraryManager.library, LibraryRondaKeep);
