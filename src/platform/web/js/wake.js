// The screen wake lock, held while a round runs.
var LibraryRondaWake = {
  $RondaWake__deps: ['$Ronda'],
  $RondaWake__postset: 'RondaWake.init();',
  $RondaWake: {
    wanted: false,
    lock: null,
    pending: false,
    state: 'off',

    init: function() {
      Ronda.hooks.wake = function() { return {wanted: RondaWake.wanted, state: RondaWake.state}; };
      // The lock goes when the page is hidden and must be asked for again on return.
      document.addEventListener('visibilitychange', RondaWake.request);
    },

    request: function() {
      var w = RondaWake;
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

  ronda_js_wake_lock__deps: ['$RondaWake'],
  ronda_js_wake_lock: function(on) {
    var w = RondaWake;
    w.wanted = !!on;
    if (w.wanted) {
      w.request();
    } else {
      if (w.lock) w.lock.release();
      w.lock = null;
      w.state = 'off';
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaWake);
