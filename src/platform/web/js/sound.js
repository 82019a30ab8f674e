// Web Audio: the synthesised sounds, played from buffers made once the audio is unlocked.
// Every sound goes through one gain that the page sets itself from what it schedules, so
// overlapping sounds (a stop press's buzzer under the hide's) never sum past full scale: when
// a sound is to start over others, the gain comes down, in the few milliseconds before it
// starts, to what keeps the sum of their peaks under the ceiling, and stays there until the
// last of them has ended; then it comes back up while nothing sounds. A lone sound passes as it
// is, and the gain never follows the waveform, so nothing pumps or distorts.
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
    ceiling: 0.98,  // the loudest a sum may get, a little under full scale
    attack: 0.008,  // seconds: how early a sound is scheduled, and the gain's way down
    release: 0.05,  // seconds: the gain's way back up, once all is quiet
    framePeriod: 1 / 30,
    out: null,  // the live context's graph

    init: function() {
      Ronda.hooks.played = function() { return RondaSound.played.slice(); };
      Ronda.hooks.audio = function() {
        return RondaSound.audio ? RondaSound.audio.state : 'locked';
      };
      Ronda.hooks.mix = RondaSound.render;
      // The sounds made so far (the page makes them a slice a task after its first frame).
      Ronda.hooks.sounds = function() {
        return RondaSound.sounds.filter(Boolean).map(function(s) { return s.name; });
      };
      RondaSound.playback();
    },

    // Safari lets Web Audio follow the ring switch unless the page says its sound is of the
    // playback kind, as a video's is: then a phone on silent still sounds the round's end.
    playback: function() {
      var session = navigator.audioSession;
      if (!session || session.type === 'playback') return;
      try {
        session.type = 'playback';
      } catch (e) {
        // An older Safari's read-only session: the switch decides.
      }
    },

    // The graph on a context: every source into one gain, the gain into the output. points:
    // the gain's schedule as [time, value] pairs, linear between them, held after the last.
    graph: function(ctx) {
      var gain = ctx.createGain();
      gain.connect(ctx.destination);
      return {ctx: ctx, gain: gain, voices: [], points: [[0, 1]], hold: 1, clusterEnd: 0};
    },

    gainAt: function(out, t) {
      var p = out.points, k = 0;
      if (t <= p[0][0]) return p[0][1];
      while (k + 1 < p.length && p[k + 1][0] <= t) k++;
      if (k + 1 >= p.length) return p[k][1];
      var a = p[k], b = p[k + 1];
      return a[1] + (b[1] - a[1]) * (t - a[0]) / (b[0] - a[0]);
    },

    // Starts the buffer at `when` (context time, at least the attack from now) and sets the
    // gain for what then sounds together.
    schedule: function(out, buffer, peak, when) {
      var ctx = out.ctx, now = ctx.currentTime, r = RondaSound;
      var start = Math.max(when, now + r.attack), end = start + buffer.length / buffer.sampleRate;
      out.voices = out.voices.filter(function(v) { return v.end > now; });
      out.voices.push({start: start, end: end, peak: peak});
      var sum = 0;
      out.voices.forEach(function(v) {
        if (v.start < end && v.end > start) sum += v.peak;
      });
      var g0 = r.gainAt(out, now);
      var fresh = start >= out.clusterEnd;  // nothing else is left sounding by then
      var hold = Math.min(fresh ? 1 : out.hold, sum > r.ceiling ? r.ceiling / sum : 1);
      out.hold = hold;
      out.clusterEnd = Math.max(fresh ? 0 : out.clusterEnd, end);
      // The schedule so far holds until this sound's own way down begins.
      var p = [[now, g0]];
      var at = Math.max(now, start - r.attack);
      out.points.forEach(function(q) {
        if (q[0] > now && q[0] < at) p.push(q);
      });
      if (at > now) p.push([at, r.gainAt(out, at)]);
      p.push([start, hold]);
      p.push([out.clusterEnd, hold]);
      p.push([out.clusterEnd + r.release, 1]);
      out.points = p;
      var param = out.gain.gain;
      param.cancelScheduledValues(now);
      param.setValueAtTime(g0, now);
      for (var k = 1; k < p.length; k++) param.linearRampToValueAtTime(p[k][1], p[k][0]);
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      src.connect(out.gain);
      src.start(start);
    },

    // A sound's samples in a buffer of the context ctx.
    buffer: function(ctx, s) {
      var b = ctx.createBuffer(1, s.samples.length, s.rate);
      b.getChannelData(0).set(s.samples);
      return b;
    },

    // For tests and reports: renders sounds (e.g. [{sound: 'fallo', at: 0}, {sound: 'fallo',
    // at: 0.3}], times in seconds) through this graph offline; resolves with the samples'
    // peak, how many reach full scale, and the samples themselves. raw: without the gain.
    render: function(plan, seconds, raw) {
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      var rate = 48000, ctx = new Offline(1, Math.ceil(rate * (seconds || 2)), rate);
      var out = RondaSound.graph(ctx);
      plan.forEach(function(p) {
        var s = RondaSound.sounds.find(function(s) { return s && s.name === p.sound; });
        var at = p.at + RondaSound.attack;  // as the live page schedules it, raw or not
        var buf = RondaSound.buffer(ctx, s);
        if (raw) {
          var src = ctx.createBufferSource();
          src.buffer = buf;
          src.connect(ctx.destination);
          src.start(at);
        } else {
          RondaSound.schedule(out, buf, s.peak, at);
        }
      });
      return ctx.startRendering().then(function(b) {
        var d = b.getChannelData(0), peak = 0, full = 0;
        for (var i = 0; i < d.length; i++) {
          var a = Math.abs(d[i]);
          if (a > peak) peak = a;
          if (a >= 1) full++;
        }
        return {peak: peak, clipped: full, samples: Array.from(d)};
      });
    },

    peakOf: function(samples) {
      var m = 0;
      for (var i = 0; i < samples.length; i++) m = Math.max(m, Math.abs(samples[i]));
      return m;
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
        RondaSound.playback();
        try {
          RondaSound.out = RondaSound.graph(RondaSound.audio);
        } catch (e) {
          // A context that cannot make a gain: each sound goes straight to the output.
          RondaSound.out = null;
        }
        RondaSound.sounds.forEach(function(s) {
          s.buffer = RondaSound.buffer(RondaSound.audio, s);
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

    // delay: frames after the first sound of its batch.
    start: function(s, delay) {
      var out = RondaSound.out;
      if (!out) {
        var src = RondaSound.audio.createBufferSource();
        src.buffer = s.buffer;
        src.connect(RondaSound.audio.destination);
        src.start(0);
        return;
      }
      RondaSound.schedule(out, s.buffer, s.peak,
                          out.ctx.currentTime + RondaSound.attack + (delay || 0) * RondaSound.framePeriod);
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
        RondaSound.start(w.sound, 0);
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
    var s = RondaSound.sounds[id] = {
      name: Ronda.str(name, nameLen),
      samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count),
      rate: rate,
      buffer: null,
    };
    s.peak = RondaSound.peakOf(s.samples);
    // Made after a touch already unlocked the audio: its buffer now, as unlock() makes them.
    if (RondaSound.audio) s.buffer = RondaSound.buffer(RondaSound.audio, s);
  },

  ronda_js_prepare_later: function() {
    setTimeout(function next() {
      if (_ronda_prepare_sound()) setTimeout(next, 0);
    }, 0);
  },

  ronda_js_play__deps: ['$RondaSound'],
  ronda_js_play: function(id, delay) {
    var s = RondaSound.sounds[id], ctx = RondaSound.audio;
    if (!s) return;
    var entry = {sound: s.name, t: performance.now(), audio: ctx ? ctx.state : 'locked',
                 delay: delay};
    RondaSound.played.push(entry);
    if (RondaSound.played.length > 200) RondaSound.played.shift();
    if (!ctx || !s.buffer) {  // no touch yet: nothing may sound before one
      entry.outcome = 'silent';
      return;
    }
    if (ctx.state === 'running') {
      entry.outcome = 'played';
      RondaSound.start(s, delay);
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
