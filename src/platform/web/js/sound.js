// Web Audio: the synthesised sounds, played from buffers made once the audio is unlocked.
var LibraryRondaSound = {
  $RondaSound__deps: ['$Ronda'],
  $RondaSound__postset: 'RondaSound.init();',
  $RondaSound: {
    sounds: [],
    audio: null,
    played: [],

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
      }
      if (RondaSound.audio.state !== 'running') RondaSound.audio.resume().catch(function() {});
    },

    close: function() {
      if (RondaSound.audio) RondaSound.audio.close().catch(function() {});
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
    if (!ctx || !s.buffer) return;  // no touch yet: nothing may sound before one
    var src = ctx.createBufferSource();
    src.buffer = s.buffer;
    src.connect(ctx.destination);
    src.start();
  },
};

mergeInto(LibraryManager.library, LibraryRondaSound);
