// The scenarios every engine must pass (chromium.test.mjs, firefox.test.mjs, webkit.test.mjs):
// start, a language, every game's reveal and stop, the wake state, audio after the first
// touch, the round time across a reload, a round on the page clock, an offline start, the
// phone's safe area, no zoom or bounce, late sounds, and an older browser's smaller API.
// State comes from the app itself (window.ronda.state(), the simulator's state line) and
// touches go to controls at the boxes the app reports (window.ronda.objects()).
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { viewport } from './engines.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const build = process.env.RONDA_WEB_BUILD || path.join(root, 'build-web');
const site = path.join(build, 'site');
// In a build tree, never in the sources (as site.mjs's outDir).
const shots = process.env.RONDA_TEST_OUT || path.join(build, 'test-output');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Python's http.server on 127.0.0.1 (a secure context, as HTTPS would be); stop() takes the
// network away, start() brings it back on the same port.
function server() {
  let child = null, port = 0;
  const start = () => new Promise((resolve, reject) => {
    child = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
                              '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) {
        port = Number(m[1]);
        resolve();
      }
    });
    child.on('exit', (code) => reject(new Error(`http.server exited with ${code}: ${out}`)));
  });
  const stop = () => new Promise((resolve) => {
    if (!child || child.exitCode !== null) return resolve();
    child.on('exit', () => resolve());
    child.kill();
  });
  return { start, stop, origin: () => `http://127.0.0.1:${port}` };
}

// Runs first in every document: collects script errors and the page's console lines.
const harness = `(() => {
  const errors = [], log = [];
  addEventListener('error', (e) => errors.push(String(e.message || e)));
  addEventListener('unhandledrejection', (e) =>
    errors.push('unhandled rejection: ' + String((e.reason && e.reason.message) || e.reason)));
  for (const k of ['log', 'warn', 'error']) {
    const f = console[k];
    console[k] = function (...a) { log.push(k + ': ' + a.join(' ')); return f.apply(this, a); };
  }
  Object.defineProperty(window, '__harness', { value: { errors, log } });
})();`;

// Emulated safe-area insets, through the custom properties the page adds to env()'s values.
const insetsScript = (insets) => `(() => {
  const apply = () => {
    const el = document.documentElement;
    if (!el) return false;
    for (const [k, v] of Object.entries(${JSON.stringify(insets)}))
      el.style.setProperty('--ronda-inset-' + k, v + 'px');
    return true;
  };
  if (!apply()) {
    const mo = new MutationObserver(() => { if (apply()) mo.disconnect(); });
    mo.observe(document, { childList: true });
  }
})();`;

// An AudioContext that starts only `delay` ms after resume() is called, as a real one may
// take most of a second to, and that records each sound started on it.
const slowAudioScript = (delay) => `(() => {
  window.__audio = { started: [] };
  class SlowAudioContext extends EventTarget {
    constructor() { super(); this.state = 'suspended'; this.destination = {}; this.currentTime = 0; }
    resume() {
      this.resuming = this.resuming || new Promise((resolve) => setTimeout(() => {
        this.state = 'running';
        this.dispatchEvent(new Event('statechange'));
        resolve();
      }, ${delay}));
      return this.resuming;
    }
    createBuffer(channels, length, rate) {
      const data = new Float32Array(length);
      return { length, sampleRate: rate, getChannelData: () => data };
    }
    createGain() {
      const gain = { value: 1, setValueAtTime() {}, linearRampToValueAtTime() {},
                     cancelScheduledValues() {} };
      return { gain, connect() {} };
    }
    createBufferSource() {
      const ctx = this;
      return { connect() {}, start() {
        __audio.started.push({ t: performance.now(), state: ctx.state });
      } };
    }
    close() { this.state = 'closed'; return Promise.resolve(); }
  }
  window.AudioContext = SlowAudioContext;
})();`;

// What Safari 12 (the oldest the Emscripten output runs on) lacks of what the page uses:
// pointer events, the unprefixed AudioContext, addEventListener on a media query list, the
// wake lock and service workers. The media query lists record their listeners.
const olderBrowserScript = `(() => {
  delete window.PointerEvent;
  // The engine still makes pointer events: none may reach the page.
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
    addEventListener(type, (e) => e.stopImmediatePropagation(), true);
  const Audio = window.AudioContext;
  delete window.AudioContext;
  window.webkitAudioContext = Audio;
  delete Navigator.prototype.wakeLock;
  delete Navigator.prototype.serviceWorker;
  const real = window.matchMedia.bind(window);
  window.__queries = [];
  window.matchMedia = (q) => {
    const m = real(q), entry = { q, listeners: [] };
    __queries.push(entry);
    return {
      media: m.media,
      get matches() { return m.matches; },
      addListener(f) { entry.listeners.push(f); m.addListener(f); },
      removeListener(f) { entry.listeners = entry.listeners.filter((g) => g !== f); m.removeListener(f); },
    };
  };
})();`;

// The app on one page of an engine, with the steps the scenarios share.
class App {
  constructor(engine, page, origin) {
    Object.assign(this, { engine, page, origin });
  }

  static async open(engine, origin, ...scripts) {
    return App.openSized(engine, origin, viewport, ...scripts);
  }

  static async openSized(engine, origin, size, ...scripts) {
    const page = await engine.newPage([harness, ...scripts].join('\n'), size);
    const app = new App(engine, page, origin);
    App.opened.push(app);
    await page.goto(origin + '/');
    await app.started();
    return app;
  }

  js(body) { return this.page.js(body); }

  async started() {
    await this.poll('the first frame', () => this.js(
      `return !!(window.ronda && performance.getEntriesByName('ronda-first-frame').length)`),
      (v) => v, 15000);
  }

  async poll(what, get, pred, timeout = 3000) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await get();
      if (pred(v)) return v;
      if (Date.now() > end) assert.fail(`${this.engine.name}: ${what}: still ${JSON.stringify(v)}`);
      await sleep(25);
    }
  }

  async state() { return JSON.parse(await this.js('return ronda.state()')); }

  until(what, pred, timeout = 3000) {
    return this.poll(what, async () => {
      const { screen, n, mostrar, tiempo, timer, idioma, objects } = await this.state();
      return { screen, n, mostrar, tiempo, timer, idioma, objects };
    }, pred, timeout).then(() => this.state());
  }

  // The page point at the centre of the named control, through the canvas's CSS box.
  async centre(kind) {
    return this.js(`
      const o = JSON.parse(ronda.objects()).find((o) => o.kind === ${JSON.stringify(kind)});
      if (!o) return null;
      const [w, h] = JSON.parse(ronda.state()).canvas || [360, 640];
      const r = document.getElementById('ronda-canvas').getBoundingClientRect();
      return { x: r.left + (o.x + o.w / 2) * r.width / w, y: r.top + (o.y + o.h / 2) * r.height / h };`);
  }

  async tap(kind) {
    // A screen just entered may not have drawn its first frame yet: wait for the control.
    let p = await this.centre(kind);
    for (const end = Date.now() + 3000; !p && Date.now() < end;) {
      await new Promise((r) => setTimeout(r, 50));
      p = await this.centre(kind);
    }
    assert.ok(p, `${kind} on the screen`);
    await this.page.tap(p.x, p.y);
  }

  played() { return this.js('return ronda.played()'); }
  errors() { return this.js('return window.__harness.errors.concat(' +
    'window.__harness.log.filter((l) => l.startsWith("error:")))'); }

  async chooseSpanish() {
    await this.tap('oesp');
    await this.until('main menu', (s) => s.screen === 'menu2' && s.idioma === 1);
  }

  async openGame(game) {
    await this.tap('obotonjugar');
    await this.until('game menu', (s) => s.screen === 'menu');
    await this.tap(game);
    return this.until(`${game} screen`, (s) => s.n === 2 && s.objects.oe6menos === 1);
  }

  async back() {
    await this.tap('obotonvolver');
    await this.until('back on the main menu', (s) => s.screen === 'menu2');
  }

  async roundTimeTo(seconds) {
    await this.tap('obotonajustes');
    let s = await this.until('settings', (s) => s.screen === 'settings');
    const shown = (s) => Number(texts(s).find((t) => /^\d+$/.test(t)));
    while (shown(s) !== seconds) {
      const before = shown(s);
      await this.tap(shown(s) > seconds ? 'oresta' : 'osuma');
      s = await this.poll('a step of the round time', () => this.state(), (s) => shown(s) !== before);
    }
  }

  async shot(file) {
    await this.page.shot(file);
    // Engines shoot in CSS or in device pixels: one CSS pixel is this many of the image's.
    const width = Number(execFileSync('identify', ['-format', '%w', file], { encoding: 'utf8' }));
    return width / (await this.js('return innerWidth'));
  }

  async noErrors() {
    assert.deepEqual(await this.errors(), [], `${this.engine.name}: no script error`);
  }

  close() {
    App.opened = App.opened.filter((a) => a !== this);
    return this.page.close();
  }
}
// Pages a failed test left open: closed before the next test, so none is left behind.
App.opened = [];

const texts = (s) => s.draw.filter((d) => 'text' in d).map((d) => d.text);

function pixel(file, x, y) {
  const out = execFileSync('convert', [file, '-crop', `1x1+${Math.round(x)}+${Math.round(y)}`,
    '-format', '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]', 'info:'],
  { encoding: 'utf8' });
  return out.trim().split(',').map(Number);
}

const games = [
  { kind: 'pictionary', juego: 1, screen: 'temas', entries: 5 },
  { kind: 'definer', juego: 2, screen: 'temas', entries: 5 },
  { kind: 'eight', juego: 3, screen: 'reight', entries: 1 },
  { kind: 'password', juego: 4, screen: 'temas', entries: 5 },
  { kind: 'movies', juego: 5, screen: 'rmovies', entries: 1 },
];

// The engine's play screen, labelled with the engine. Each engine's run is its own process,
// and they may run at once: scripts/screenshots.sh puts the three side by side.
function engineShot(engine, file) {
  execFileSync('convert', [file, '-resize', `${viewport.width}x`, '-background', 'white',
    '-gravity', 'south', '-splice', '0x30', '-font', 'DejaVu-Sans', '-pointsize', '16',
    '-fill', '#2b1d4e', '-annotate', '+0+7', engine.label,
    path.join(shots, `web-engine-${engine.name}.png`)]);
}

// A scenario that hangs (a promise the page never settles) fails instead of stalling the run.
const limit = { timeout: 180000 };

// expect: what this engine does where engines may differ; wake: the wake lock's state while
// a round runs.
export function scenarios(launch, expect) {
  let engine, web;
  const tmp = fs.mkdtempSync(path.join(fs.realpathSync('/tmp'), 'ronda-shots-'));

  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'sw.js')), `a built site in ${site}`);
    fs.mkdirSync(shots, { recursive: true });
    web = server();
    await web.start();
    engine = await launch();
    console.log(`engine: ${engine.label}`);
  });

  afterEach(async () => {
    for (const app of App.opened.slice()) await app.close().catch(() => {});
  });

  after(async () => {
    if (engine) await engine.close();
    if (web) await web.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  });

  test('start, Spanish, audio after the first touch, every game revealed and stopped, the wake lock', limit, async () => {
    const app = await App.open(engine, web.origin());
    const first = await app.js(`return performance.getEntriesByName('ronda-first-frame')[0].startTime`);
    console.log(`figure: ${engine.name}: navigation to first frame: ${first.toFixed(1)} ms`);
    let s = await app.state();
    assert.equal(s.screen, 'inicio');
    assert.deepEqual(s.e, [0, 0, 0, 0, 0, 0]);
    // Each engine picks and measures the page's fonts its own way.
    const widths = await app.js(`
      const ctx = document.createElement('canvas').getContext('2d');
      ctx.font = 'bold 20px sans-serif';
      return ['NUEVA PALABRA', 'VOLVER'].map((t) => ctx.measureText(t).width.toFixed(1));`);
    console.log(`figure: ${engine.name}: large font, "NUEVA PALABRA" ${widths[0]} and "VOLVER" ` +
                `${widths[1]} units wide`);

    await app.chooseSpanish();
    await app.poll('audio running after the first touch', () => app.js('return ronda.audio()'),
                   (a) => a === 'running', 5000);
    const [clic] = await app.played();
    console.log(`figure: ${engine.name}: the first touch's clic: ${clic.outcome}` +
                (clic.late !== undefined ? `, ${clic.late} ms after it was asked for` : '') +
                ` (audio ${clic.audio} when asked)`);
    assert.equal(clic.sound, 'clic');
    assert.ok(['played', 'late', 'dropped'].includes(clic.outcome), clic.outcome);

    for (const g of games) {
      s = await app.openGame(g.kind);
      assert.deepEqual([s.screen, s.juego, s.mostrar, s.tiempo], [g.screen, g.juego, 0, 60]);
      assert.equal(s.entries.length, g.entries);
      const shown = g.juego === 4 ? s.entries.join('\r\n') : s.entries[0];
      assert.ok(texts(s).includes('---') && !texts(s).includes(shown), 'the entry is hidden');
      if (g.kind === 'pictionary') {
        await app.poll('art loaded', () => app.js('return ronda.images()'),
                       (im) => Object.values(im).every((v) => v === 'ready'));
        const file = path.join(tmp, 'play.png');
        await app.shot(file);
        engineShot(engine, file);
      }

      const before = (await app.played()).length;
      await app.tap('ocirculo');
      s = await app.until('revealed', (s) => s.mostrar === 1);
      assert.ok(texts(s).includes(shown) && !texts(s).includes('---'), `${g.kind} shows its entry`);
      const wake = await app.poll('the wake lock answered', () => app.js('return ronda.wake()'),
                                  (w) => w.state !== 'requested');
      assert.deepEqual(wake, { wanted: true, state: expect.wake }, `the wake lock in ${g.kind}`);

      await app.tap('ocirculo');
      await app.until('stopped', (s) => s.tiempo === 0);
      s = await app.until('hidden at the next tick', (s) => s.mostrar === 0, 1500);
      assert.ok(texts(s).includes('---'));
      const sounds = (await app.played()).slice(before);
      assert.deepEqual(sounds.map((p) => p.sound), ['muestrapalabra', 'fallo', 'fallo']);
      assert.deepEqual(sounds.map((p) => p.outcome), ['played', 'played', 'played']);
      await app.until('countdown disarmed', (s) => s.timer === 0);
      assert.equal((await app.js('return ronda.wake()')).wanted, true, 'on after the round too');
      await app.back();
      assert.equal((await app.js('return ronda.wake()')).wanted, false, 'let go on the menu');
    }
    await app.noErrors();
    await app.close();
  });

  test('the round time survives a reload, and a 15 s round keeps to the page clock', limit, async () => {
    const app = await App.open(engine, web.origin());
    await app.chooseSpanish();
    await app.roundTimeTo(15);

    await app.page.reload();
    await app.started();
    // The run goes on after the reload, on the main menu in its language.
    await app.until('the main menu after the reload', (s) => s.screen === 'menu2' && s.idioma === 1);
    const s = await app.openGame('pictionary');
    assert.equal(s.tiempo, 15, 'the round time read after the reload');

    // The first time each count shows, read in the animation frame that drew it.
    await app.js(`
      window.__counts = [];
      const watch = (ts) => {
        const s = JSON.parse(ronda.state());
        const last = __counts[__counts.length - 1];
        if (!last || last.tiempo !== s.tiempo || last.mostrar !== s.mostrar)
          __counts.push({ t: performance.now(), ts, tiempo: s.tiempo, mostrar: s.mostrar });
        if (s.mostrar === 0 && __counts.length > 1) return;
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);`);
    const before = (await app.played()).length;
    await app.tap('ocirculo');
    await app.until('revealed', (s) => s.mostrar === 1);
    await app.until('hidden', (s) => s.mostrar === 0, 20000);
    const sounds = (await app.played()).slice(before);
    assert.deepEqual(sounds.map((p) => p.sound), ['muestrapalabra', 'fallo']);
    const shown = sounds[1].t - sounds[0].t;
    const counts = await app.js('return __counts');
    const reveal = counts.find((c) => c.mostrar === 1);
    const ticks = counts.filter((c) => c.mostrar === 1 && c.tiempo < 15);
    assert.deepEqual(ticks.map((c) => c.tiempo), [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]);
    // On the animation frames' own time line, which the app counts on, each count is due
    // within a frame of its second after the first; the sounds' times add when the frames were
    // delivered. The first count is the reference, not the frame that showed the entry: a busy
    // browser may deliver that frame late, while the app's clock (and so every count after it)
    // keeps to the frame it was due in; how late it came is a figure of its own.
    const first = ticks[0];
    const drift = ticks.map((c) => c.ts - first.ts - (14 - c.tiempo) * 1000);
    const worst = Math.max(...drift.map(Math.abs));
    console.log(`figure: ${engine.name}: 15 s round, reveal to hide ${shown.toFixed(1)} ms ` +
                `(16000 expected: ${(shown - 16000).toFixed(1)} ms off); on the frames' clock ` +
                `each second's count within ${worst.toFixed(1)} ms of its time, the first ` +
                `${(first.ts - reveal.ts).toFixed(1)} ms after the entry showed, 0 at ` +
                `${(ticks[14].ts - reveal.ts).toFixed(1)} ms`);
    assert.ok(Math.abs(shown - 16000) < 100, `reveal to hide ${shown} ms`);
    assert.ok(worst < 50, `counts off their times by ${drift.map((d) => d.toFixed(0))} ms`);
    // The entry showed no later than a frame or two before its first count was due.
    assert.ok(Math.abs(first.ts - reveal.ts - 1000) < 150,
              `first count ${(first.ts - reveal.ts).toFixed(0)} ms after the entry showed`);
    await app.noErrors();
    await app.close();
  });

  test('after one visit it starts with no network, served by its service worker', limit, async () => {
    const app = await App.open(engine, web.origin());
    await app.poll('a controlling service worker', () => app.js(
      'await navigator.serviceWorker.ready; return navigator.serviceWorker.controller !== null'),
      (v) => v, 10000);
    await web.stop();
    try {
      await app.page.reload();
      await app.started();
      assert.equal((await app.state()).screen, 'inicio');  // nothing chosen before the reload
      await app.chooseSpanish();
      await app.openGame('password');
      const images = await app.poll('art loaded offline', () => app.js('return ronda.images()'),
                                    (im) => Object.values(im).every((v) => v !== 'loading'));
      assert.ok(Object.values(images).every((v) => v === 'ready'), JSON.stringify(images));
      await app.noErrors();
    } finally {
      await web.start();
      await app.close();
    }
  });

  // Insets in CSS pixels: an iPhone's notch and home indicator in portrait, and the same
  // phone turned on its side.
  const insetCases = [
    { name: 'portrait: notch and home indicator', size: viewport,
      px: { top: 47, right: 0, bottom: 34, left: 0 } },
    { name: 'landscape: notch at a side', size: { width: viewport.height, height: viewport.width },
      px: { top: 0, right: 47, bottom: 21, left: 47 } },
  ];
  for (const { name, size, px } of insetCases) {
    test(`safe area (${name}): picture and banner inside it, the page's background under the edges`, limit, async () => {
      const app = await App.openSized(engine, web.origin(), size, insetsScript(px));
      const box = await app.js(`
        const r = (id) => { const b = document.getElementById(id).getBoundingClientRect();
                            return { left: b.left, top: b.top, right: b.right, bottom: b.bottom }; };
        return { canvas: r('ronda-canvas'), banner: r('ronda-banner'), w: innerWidth, h: innerHeight,
                 log: __harness.log, background: getComputedStyle(document.documentElement).backgroundColor };`);
      const safe = { left: px.left, top: px.top, right: box.w - px.right, bottom: box.h - px.bottom };
      for (const part of ['canvas', 'banner']) {
        const b = box[part];
        assert.ok(b.left >= safe.left - 0.5 && b.top >= safe.top - 0.5 && b.right <= safe.right + 0.5 &&
                  b.bottom <= safe.bottom + 0.5, `${part} ${JSON.stringify(b)} inside ${JSON.stringify(safe)}`);
      }
      // The banner sits in the safe area's bottom right corner, where the app placed it.
      assert.ok(Math.abs(box.banner.right - safe.right) <= 0.5 && Math.abs(box.banner.bottom - safe.bottom) <= 0.5,
                `banner ${JSON.stringify(box.banner)} in the corner of ${JSON.stringify(safe)}`);
      const sw = Math.floor(safe.right - safe.left), sh = Math.floor(safe.bottom - safe.top);
      assert.ok(box.log.includes(`log: Moving banner: ${sw - 320},${sh - 50}`), box.log.join(' | '));

      const file = path.join(tmp, `safe-${px.left}-${px.top}.png`);
      const scale = await app.shot(file);
      // The page's background is the app's paper, as the canvas's screens are.
      const page = [0xfd, 0xf6, 0xe3];
      assert.equal(box.background, 'rgb(253, 246, 227)');
      const edges = [];
      if (px.top) edges.push(['top', box.w / 2, px.top / 2]);
      if (px.bottom) edges.push(['bottom', box.w / 4, box.h - px.bottom / 2]);
      if (px.left) edges.push(['left', px.left / 2, box.h / 2]);
      if (px.right) edges.push(['right', box.w - px.right / 2, box.h / 2]);
      for (const [edge, x, y] of edges)
        assert.deepEqual(pixel(file, x * scale, y * scale), page, `page background under the ${edge} edge`);

      // A touch still lands on its control; a phone on its side (a coarse pointer) is asked
      // to turn upright instead.
      const turn = await app.js(`return getComputedStyle(document.getElementById('ronda-turn')).display`);
      if (turn === 'none') await app.chooseSpanish();
      else assert.ok(size.width > size.height, 'only a phone on its side is asked to turn');
      await app.noErrors();
      await app.close();
    });
  }

  // manipulation: pans (of which there are none, nothing overflows) and pinches, which
  // keep the page zoomable for those who need it larger; no double-tap zoom.
  test('no double-tap zoom, scroll or bounce anywhere on the page; a pinch may zoom', limit, async () => {
    const app = await App.open(engine, web.origin());
    const css = await app.js(`
      const of = (el) => { const s = getComputedStyle(el);
        return [s.touchAction, s.overscrollBehaviorX, s.overscrollBehaviorY]; };
      return { html: of(document.documentElement), body: of(document.body),
               scrolls: document.scrollingElement.scrollHeight > innerHeight };`);
    assert.deepEqual(css, { html: ['manipulation', 'none', 'none'], body: ['manipulation', 'none', 'none'],
                            scrolls: false });
    assert.doesNotMatch(await app.js(`return document.querySelector('meta[name=viewport]').content`),
                        /user-scalable\s*=\s*(no|0)|maximum-scale/);
    await app.noErrors();
    await app.close();
  });

  // A tap lands on the mirror's button over the control (access.js), which hands the touch to
  // the canvas. The click the browser sends after it may come late, once the screen has
  // changed under the finger, on the new screen's control there: it must press nothing.
  test('a tap on a control is one press, whatever lies under the finger when it lifts', limit, async () => {
    const app = await App.open(engine, web.origin());
    await app.chooseSpanish();
    const clics = (await app.played()).length;
    await app.tap('obotonjugar');
    await app.until('game menu', (s) => s.screen === 'menu');
    await sleep(500);
    assert.equal((await app.state()).screen, 'menu', 'one press');
    assert.deepEqual((await app.played()).slice(clics).map((p) => p.sound), ['clic']);
    await app.noErrors();
    await app.close();
  });

  // delay: how long the audio takes to run after the first touch asks it to.
  const lateCases = [
    { delay: 0, sounds: true },
    { delay: 40, sounds: true },
    { delay: 600, sounds: false },
  ];
  for (const c of lateCases) {
    test(`a clic asked for while the audio starts (${c.delay} ms): ${c.sounds ? 'plays within three frames' : 'dropped'}`, limit, async () => {
      const app = await App.open(engine, web.origin(), slowAudioScript(c.delay));
      await app.chooseSpanish();
      await app.poll('audio running', () => app.js('return ronda.audio()'), (a) => a === 'running');
      await sleep(200);  // past the three frames a late sound may still wait
      const all = await app.played();
      const [clic] = all;
      const started = await app.js('return __audio.started');
      // What was asked for and what sounded, when: the reason for any failure below.
      const seen = JSON.stringify({ played: all, started });
      assert.equal(clic.sound, 'clic');
      if (c.sounds) {
        assert.ok(['played', 'late'].includes(clic.outcome), seen);
        assert.equal(started.length, 1, seen);
        assert.equal(started[0].state, 'running', 'started on a running context');
        assert.ok(started[0].t - clic.t <= 100, `sounded ${started[0].t - clic.t} ms after it was asked for`);
      } else {
        assert.equal(clic.outcome, 'dropped', seen);
        assert.deepEqual(started, [], `no late clic: ${seen}`);
      }
      // Once it runs, a sound plays at once.
      await app.tap('obotonjugar');
      await app.until('game menu', (s) => s.screen === 'menu');
      const last = (await app.played()).pop();
      assert.deepEqual([last.sound, last.outcome], ['clic', 'played']);
      assert.equal((await app.js('return __audio.started')).length, started.length + 1);
      await app.noErrors();
      await app.close();
    });
  }

  test('an older browser: no pointer events, prefixed audio, addListener only, no wake lock or service worker', limit, async () => {
    const app = await App.open(engine, web.origin(), olderBrowserScript);
    assert.equal(await app.js(`return typeof PointerEvent + ' ' + ('serviceWorker' in navigator)`), 'undefined false');
    await app.chooseSpanish();
    await app.poll('prefixed audio running', () => app.js('return ronda.audio()'), (a) => a === 'running', 5000);
    await app.openGame('eight');
    await app.tap('ocirculo');
    await app.until('revealed', (s) => s.mostrar === 1 && s.timer > 0);
    assert.deepEqual(await app.js('return ronda.wake()'), { wanted: true, state: 'unsupported' });

    // The pixel-ratio watch: one listener through addListener, which a change replaces.
    let q = await app.js('return __queries.map((e) => e.listeners.length)');
    assert.deepEqual(q, [1]);
    await app.js('__queries[0].listeners[0]()');
    q = await app.js('return __queries.map((e) => e.listeners.length)');
    assert.deepEqual(q, [0, 1]);
    await app.noErrors();
    await app.close();
  });
}
