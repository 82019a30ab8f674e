// Web Audio: the synthesised sounds, played from buffers made once the audio is unlocked.
var LibraryRondaSound = {
  $RondaSound__deps: ['$Ronda'],
  $RondaSound__postset: 'RondaSound.init();',
  $RondaSound: {
    sounds: [],
    audio: null,
    played: [],
    // Sounds asked for while the context was still starting (or suspended again).
    waiting: [],
    // Three frames at 30 a second: a sound any later than that would follow a picture that
    // has moved on, so it is dropped instead.
    lateMs: 100,

    init: function() {
      Ronda.hooks.played = function() { return RondaSound.played.slice(); };
      Ronda.hooks.audio = function() {
        return RondaSound.audio ? RondaSound.audio.state : 'locked';
      };
    },

    // Browsers start audio only from a user's gesture, so the first touch creates the
    // context; iOS may suspend it again later, and every touch tries to resume it.
    unlock: function() {
      if (!RondaSound.audio) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        try {
          RondaSound.audio = new Ctx();
        } catch (e) {
          return;
        }
        RondaSound.sounds.forEach(function(s) {
          var buf = RondaSound.audio.createBuffer(1, s.samples.length, s.rate);
          buf.getChannelData(0).set(s.samples);
          s.buffer = buf;
        });
        var ctx = RondaSound.audio;
        if (ctx.addEventListener) ctx.addEventListener('statechange', RondaSound.flush);
        else ctx.onstatechange = RondaSound.flush;
      }
      if (RondaSound.audio.state !== 'running') {
        // An old webkitAudioContext's resume may return no promise.
        var p = RondaSound.audio.resume();
        if (p && p.then) p.then(RondaSound.flush, function() {});
      }
    },

    start: function(s) {
      var ctx = RondaSound.audio;
      var src = ctx.createBufferSource();
      src.buffer = s.buffer;
      src.connect(ctx.destination);
      src.start(0);
    },

    // Plays the waiting sounds once the context runs, those still on time; the rest, and
    // any that waited too long meanwhile, are dropped.
    flush: function() {
      var ctx = RondaSound.audio, now = performance.now();
      var running = ctx && ctx.state === 'running';
      RondaSound.waiting = RondaSound.waiting.filter(function(w) {
        var late = now - w.entry.t;
        if (late > RondaSound.lateMs) {
          w.entry.outcome = 'dropped';
          return false;
        }
        if (!running) return true;
        w.entry.outcome = 'late';
        w.entry.late = Math.round(late);
        RondaSound.start(w.sound);
        return false;
      });
    },

    close: function() {
      var ctx = RondaSound.audio;
      RondaSound.waiting.forEach(function(w) { w.entry.outcome = 'dropped'; });
      RondaSound.waiting = [];
      if (!ctx || !ctx.close) return;
      var p = ctx.close();
      if (p && p.catch) p.catch(function() {});
    },
  },

  ronda_js_sound__deps: ['$RondaSound'],
  ronda_js_sound: function(id, name, nameLen, samples, count, rate) {
    RondaSound.sounds[id] = {
      name: Ronda.str(name, nameLen),
      samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count),
      rate: rate,
      buffer: null,
    };
  },

  ronda_js_play__deps: ['$RondaSound'],
  ronda_js_play: function(id) {
    var s = RondaSound.sounds[id], ctx = RondaSound.audio;
    if (!s) return;
    var entry = {sound: s.name, t: performance.now(), audio: ctx ? ctx.state : 'locked'};
    RondaSound.played.push(entry);
    if (RondaSound.played.length > 200) RondaSound.played.shift();
    if (!ctx || !s.buffer) {  // no touch yet: nothing may sound before one
      entry.outcome = 'silent';
      return;
    }
    if (ctx.state === 'running') {
      entry.outcome = 'played';
      RondaSound.start(s);
      return;
    }
    // A context started on a suspended state would play it whenever it starts, which in
    // some browsers is most of a second later.
    entry.outcome = 'waiting';
    RondaSound.waiting.push({sound: s, entry: entry});
    RondaSound.flush();
    if (RondaSound.waiting.length) setTimeout(RondaSound.flush, RondaSound.lateMs + 1);
  },
};

mergeInto(LibraryManager.library, LibraryRondaSound);
