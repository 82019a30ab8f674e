// Browser tests of the web app: Playwright drives the system's Chromium, emulating a phone
// with touch, against the site as built in build-web/site and served by Python's http.server
// on a free port. State is read from the app itself (window.ronda.state(): the simulator's
// state line), touches go to controls by name at the boxes the app reports.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { root, build, site, findChromium, state, until } from './site.mjs';

const shots = path.join(root, 'docs/screenshots');

const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  hasTouch: true,
  isMobile: true,
  locale: 'es-ES',
  serviceWorkers: 'allow',
};

let server, origin, browser;
const served = [];  // request paths in the order the server answered them

function buildSetting(name) {
  const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  const m = cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
  assert.ok(m, `${name} in the build's cache`);
  return m[1];
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'sw.js')), `a built site in ${site}`);
  fs.mkdirSync(shots, { recursive: true });
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                             '--directory', site], { stdio: ['ignore', 'pipe', 'pipe'] });
  origin = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}: ${out}`)));
  });
  let log = '';
  server.stderr.on('data', (d) => {
    log += d;
    let nl;
    while ((nl = log.indexOf('\n')) >= 0) {
      const m = log.slice(0, nl).match(/"GET (\S+) HTTP\/[\d.]+" 200/);
      if (m) served.push(m[1]);
      log = log.slice(nl + 1);
    }
  });
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-quic'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

const started = (page) => page.waitForFunction(
  () => window.ronda && performance.getEntriesByName('ronda-first-frame').length);

// A page of a fresh phone context, with the app's console lines collected.
async function openApp(ctx) {
  const page = await ctx.newPage();
  page.console = [];
  page.errors = [];
  page.on('console', (m) => page.console.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(origin + '/');
  await started(page);
  return page;
}

// The page point at the centre of the named control.
async function centre(page, kind) {
  return page.evaluate((kind) => {
    const o = JSON.parse(ronda.objects()).find((o) => o.kind === kind);
    if (!o) return null;
    const r = document.getElementById('ronda-canvas').getBoundingClientRect();
    const [w, h] = ronda.canvas();
    return { x: r.left + (o.x + o.w / 2) * r.width / w, y: r.top + (o.y + o.h / 2) * r.height / h };
  }, kind);
}

async function tap(page, kind) {
  const p = await centre(page, kind);
  assert.ok(p, `${kind} on the screen`);
  await page.touchscreen.tap(p.x, p.y);
}

// A mouse press held for `ms`: the desktop browser's way of touching.
async function hold(page, kind, ms) {
  const p = await centre(page, kind);
  assert.ok(p, `${kind} on the screen`);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(ms);
  await page.mouse.up();
}

// CSS-pixel screenshots keep the folder small; the start screen shows the device's pixels.
const shot = (page, name, scale = 'css') => page.screenshot({ path: path.join(shots, name), scale });

const texts = (s) => s.draw.filter((d) => 'text' in d).map((d) => d.text);
const played = (page) => page.evaluate(() => ronda.played());

async function chooseSpanish(page) {
  await tap(page, 'oesp');
  await until(page, 'main menu', (s) => s.screen === 'menu2' && s.idioma === 1);
}

async function openGame(page, game) {
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, game);
  return until(page, `${game} screen`, (s) => s.n === 2 && s.objects.oe6menos === 1);
}

async function roundTimeTo(page, seconds) {
  await tap(page, 'obotonajustes');
  let s = await until(page, 'settings', (s) => s.screen === 'settings');
  const shown = (s) => Number(texts(s).find((t) => /^\d+$/.test(t)));
  while (shown(s) !== seconds) {
    const before = shown(s);
    await tap(page, shown(s) > seconds ? 'oresta' : 'osuma');
    s = await until(page, 'a step of the round time', (s) => shown(s) !== before);
  }
  return s;
}

test('start screen: a crisp canvas filling the phone, first frame, house banner at the bottom right', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  const s = await state(page);
  assert.equal(s.screen, 'inicio');
  assert.deepEqual(s.e, [0, 0, 0, 0, 0, 0]);

  // 390 x 844 CSS pixels: the canvas is the whole screen, at 3 pixels a pixel.
  const c = await page.evaluate(() => {
    const el = document.getElementById('ronda-canvas');
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: el.width, ph: el.height };
  });
  assert.deepEqual([c.x, c.y, c.w, c.h], [0, 0, 390, 844]);
  assert.deepEqual([c.pw, c.ph], [c.w * 3, c.h * 3]);
  assert.deepEqual(s.canvas, [360, 779]);

  // The banner: the viewport's CSS size minus 320 x 50, logged as the placement logs it.
  const banner = await page.locator('#ronda-banner');
  assert.match(await banner.textContent(), /your ad here/);
  assert.deepEqual(await banner.boundingBox(), { x: 390 - 320, y: 844 - 50, width: 320, height: 50 });
  const add = page.console.indexOf('Add banner');
  assert.ok(add >= 0, 'Add banner logged');
  assert.equal(page.console[add + 1], 'Moving banner: 70,794');

  await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v === 'ready') &&
                                   Object.keys(ronda.images()).length > 0);
  const [first, complete] = await page.evaluate(() =>
    ['ronda-first-frame', 'ronda-first-complete-frame'].map(
      (m) => performance.getEntriesByName(m)[0]?.startTime));
  assert.ok(first > 0 && complete >= first);
  console.log(`figure: navigation to first drawn frame: ${first.toFixed(1)} ms;` +
              ` with all its art: ${complete.toFixed(1)} ms`);
  await shot(page, 'web-start.png', 'device');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

const games = [
  { kind: 'pictionary', juego: 1, screen: 'temas', controller: 'extratemas', entries: 5 },
  { kind: 'definer', juego: 2, screen: 'temas', controller: 'extratemas', entries: 5 },
  { kind: 'eight', juego: 3, screen: 'reight', controller: 'extraeight', entries: 1 },
  { kind: 'password', juego: 4, screen: 'temas', controller: 'extratemas', entries: 5 },
  { kind: 'movies', juego: 5, screen: 'rmovies', controller: 'extramovies', entries: 1 },
];

test('Spanish, each of the five games: reveal, stop, hide, back to the menu', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await chooseSpanish(page);
  assert.equal(await page.evaluate(() => ronda.audio()), 'running', 'the first touch unlocked audio');
  await shot(page, 'web-menu.png');
  for (const g of games) {
    let s = await openGame(page, g.kind);
    assert.equal(s.screen, g.screen);
    assert.equal(s.juego, g.juego);
    assert.equal(s.kind, g.controller);
    assert.equal(s.entries.length, g.entries);
    assert.equal(s.mostrar, 0);
    assert.equal(s.tiempo, 60);
    assert.ok(texts(s).includes('---'), 'the entry is hidden');
    // Password shows its five words; the other games show one entry.
    const shown = g.juego === 4 ? s.entries.join('\r\n') : s.entries[0];
    assert.ok(!texts(s).includes(shown));
    if (g.kind === 'pictionary') await shot(page, 'web-play-hidden.png');

    const before = (await played(page)).length;
    await tap(page, 'ocirculo');
    s = await until(page, 'revealed', (s) => s.mostrar === 1);
    assert.ok(texts(s).includes(shown), `${g.kind} shows its entry`);
    assert.ok(!texts(s).includes('---'));
    assert.ok(s.timer > 0);
    await page.waitForFunction(() => ronda.wake().state !== 'requested');
    assert.deepEqual(await page.evaluate(() => ronda.wake()), { wanted: true, state: 'held' });
    await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v !== 'loading'));
    await shot(page, `web-${g.kind}.png`);

    await tap(page, 'ocirculo');
    s = await until(page, 'stopped', (s) => s.tiempo === 0);
    s = await until(page, 'hidden at the next tick', (s) => s.mostrar === 0, 1500);
    assert.ok(texts(s).includes('---'));
    const sounds = (await played(page)).slice(before);
    assert.deepEqual(sounds.map((p) => p.sound), ['muestrapalabra', 'fallo', 'fallo']);
    assert.ok(sounds.every((p) => p.audio === 'running'), 'played through a running context');
    await until(page, 'countdown disarmed', (s) => s.timer === 0);
    assert.equal((await page.evaluate(() => ronda.wake())).wanted, false);

    await tap(page, 'obotonvolver');
    await until(page, 'back on the main menu', (s) => s.screen === 'menu2');
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('rules toggle and score buttons on a play screen', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await chooseSpanish(page);
  await openGame(page, 'eight');
  await tap(page, 'oe2mas');
  await tap(page, 'oe2mas');
  await tap(page, 'oe5menos');
  let s = await until(page, 'scores', (s) => s.e[1] === 2 && s.e[4] === -1);
  assert.deepEqual(s.e, [0, 2, 0, 0, -1, 0]);

  await tap(page, 'obotonjuego');
  s = await until(page, 'rules shown', (s) => s.n === 0 && !s.objects.oe1mas);
  const rules = s.draw.filter((d) => d.font === 'font1' && d.wrap !== null);
  assert.equal(rules.length, 1, 'one wrapped rules text');
  assert.ok(rules[0].text.length > 100);
  assert.ok(!texts(s).some((t) => t.startsWith('EQUIPO')), 'no scoreboard under the rules');
  await shot(page, 'web-rules.png');

  await tap(page, 'obotonjuego');
  s = await until(page, 'scoreboard back', (s) => s.n === 2 && s.objects.oe1mas === 1);
  assert.equal(Object.keys(s.objects).filter((k) => /^oe\dm(as|enos)$/.test(k)).length, 12);
  assert.deepEqual(s.e, [0, 2, 0, 0, -1, 0], 'scores outlive the panel');
  await shot(page, 'web-scoreboard.png');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the round time is kept in localStorage and survives a reload', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await chooseSpanish(page);
  let s = await roundTimeTo(page, 30);
  await shot(page, 'web-settings.png');
  const item = await page.evaluate(() => localStorage.getItem('ronda:data.ini'));
  assert.ok(item.startsWith('b64:'), item);
  const stored = Buffer.from(item.slice(4), 'base64').toString('utf8');
  assert.match(stored, /^\[Datos\]\s*$/m);
  assert.match(stored, /^tiempo\s*=\s*30\s*$/m);

  // A mouse held on plus for a second is one touch: one step, 10 frames after it lifts.
  await hold(page, 'osuma', 1000);
  s = await until(page, 'one step up', (s) => texts(s).includes('45'));
  await page.waitForTimeout(500);
  assert.ok(texts(await state(page)).includes('45'), 'still one step');

  await page.reload();
  await started(page);
  assert.equal((await state(page)).screen, 'inicio');
  await chooseSpanish(page);
  s = await openGame(page, 'movies');
  assert.equal(s.tiempo, 45);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a 15-second round shows its entry for 16 s on the page clock, even across a 7 s gap', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await chooseSpanish(page);
  await roundTimeTo(page, 15);
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');

  const round = async (gap) => {
    await openGame(page, 'pictionary');
    const before = (await played(page)).length;
    await tap(page, 'ocirculo');
    await until(page, 'revealed', (s) => s.mostrar === 1);
    if (gap) {
      // A hidden page gets no animation frames; a page kept busy gets none either, which
      // headless Chromium can do. The round must go on meanwhile and end on time.
      await page.waitForTimeout(3000);
      const quiet = await page.evaluate(() => new Promise((resolve) => {
        requestAnimationFrame(() => {
          const start = performance.now();
          while (performance.now() - start < 7000) {}
          requestAnimationFrame((t) => resolve(t - start));
        });
      }));
      assert.ok(quiet > 6900, `no animation frame for ${quiet} ms`);
    }
    await until(page, 'hidden', (s) => s.mostrar === 0, 20000);
    const sounds = (await played(page)).slice(before);
    assert.deepEqual(sounds.map((p) => p.sound), ['muestrapalabra', 'fallo']);
    const shown = sounds[1].t - sounds[0].t;
    const s = await state(page);
    assert.equal(s.tiempo, 0);
    await tap(page, 'obotonvolver');
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    return shown;
  };
  const plain = await round(false);
  console.log(`figure: 15 s round, reveal to hide: ${plain.toFixed(1)} ms (expected 16000)`);
  assert.ok(Math.abs(plain - 16000) < 100, `reveal to hide ${plain} ms`);
  const stalled = await round(true);
  console.log(`figure: the same with no animation frame for 7 s of it: ${stalled.toFixed(1)} ms`);
  assert.ok(Math.abs(stalled - 16000) < 150, `reveal to hide across a gap ${stalled} ms`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('rate opens the store page in a new tab without an opener; exit leaves a closing screen', async () => {
  const ctx = await browser.newContext(phone);
  const store = buildSetting('RONDA_STORE_URL');
  await ctx.route((url) => url.href === store, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<title>store</title>' }));
  const page = await openApp(ctx);
  await chooseSpanish(page);
  const [tab] = await Promise.all([ctx.waitForEvent('page'), tap(page, 'obotonrate')]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), store);
  assert.equal(await tab.evaluate(() => window.opener), null);
  await tab.close();
  assert.equal((await state(page)).screen, 'menu2', 'the game stays where it was');

  await hold(page, 'obotonsalir', 200);
  await page.waitForFunction(() => ronda.ended());
  const frame = (await state(page)).draw.length;
  assert.equal(await page.locator('#ronda-closing').isVisible(), true);
  assert.match(await page.locator('#ronda-closing').textContent(), /Hasta la próxima/);
  assert.equal(await page.locator('#ronda-canvas').isVisible(), false);
  assert.equal(await page.locator('#ronda-banner').isVisible(), false);
  const before = (await played(page)).length;
  // Straight at the (hidden) canvas, so the app's own guards against input after the end
  // are what is tested, not the closing screen in front of it.
  await page.evaluate(() => {
    const c = document.getElementById('ronda-canvas');
    for (const type of ['pointerdown', 'pointerup'])
      c.dispatchEvent(new PointerEvent(type, {pointerId: 7, clientX: 195, clientY: 400, bubbles: true}));
  });
  await page.waitForTimeout(300);
  assert.equal((await played(page)).length, before, 'an ended app plays nothing');
  assert.equal((await state(page)).draw.length, frame);
  await shot(page, 'web-closing.png');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('installable, and after one visit it starts with no network', async () => {
  const ctx = await browser.newContext(phone);
  const from = served.length;
  const page = await openApp(ctx);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.waitForTimeout(300);  // the server's log lines trail its answers
  // Every answer with a body: a file the worker revalidated is answered 304, with none.
  const firstLoad = served.slice(from);

  // Playwright's contexts are incognito, which alone stops an install; nothing else may.
  const cdp = await ctx.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons.filter((i) => i.type === 'image/png')) {
    const png = fs.readFileSync(path.join(site, icon.src));
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }

  // Everything the site holds was fetched on the first visit, so all of it is cached; but the
  // install icons, which only a browser installing the app asks for, when it does.
  const files = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p); else files.push('/' + path.relative(site, p));
    }
  };
  walk(site);
  for (const f of files.filter((f) => f !== '/index.html' && !/^\/icons\/icon-\d+\.png$/.test(f)))
    assert.ok(firstLoad.includes(f), `${f} fetched on the first visit`);
  let raw = 0, gz = 0;
  for (const f of firstLoad) {
    const body = fs.readFileSync(path.join(site, f === '/' ? 'index.html' : f.slice(1)));
    raw += body.length;
    gz += zlib.gzipSync(body, { level: 9 }).length;
  }
  console.log(`figure: first load: ${firstLoad.length} files sent, ${raw} bytes, ${gz} bytes gzip -9`);
  assert.equal(new Set(firstLoad).size, firstLoad.length, 'no file is sent twice');

  await ctx.setOffline(true);
  const asked = served.length;
  await page.reload();
  await started(page);
  assert.equal((await state(page)).screen, 'inicio');
  await chooseSpanish(page);
  await openGame(page, 'password');
  await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v !== 'loading'));
  const images = await page.evaluate(() => ronda.images());
  assert.ok(Object.values(images).every((v) => v === 'ready'), JSON.stringify(images));
  assert.equal(served.length, asked, 'nothing reached the server while offline');
  await shot(page, 'web-offline.png');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A phone on plain http over the LAN: a host name that is not this machine's own, so the
// page is not a secure context (no wake lock, no service worker).
let lanBrowser;
async function openOnLan(init) {
  if (!lanBrowser) {
    lanBrowser = await chromium.launch({
      executablePath: findChromium(),
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
             '--disable-sync', '--no-first-run', '--disable-quic',
             '--host-resolver-rules=MAP ronda.test 127.0.0.1',
             '--autoplay-policy=user-gesture-required'],
    });
  }
  const ctx = await lanBrowser.newContext({ ...phone, serviceWorkers: 'block' });
  if (init) await ctx.addInitScript(init);
  const page = await ctx.newPage();
  page.console = [];
  page.errors = [];
  page.on('console', (m) => page.console.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(origin.replace('127.0.0.1', 'ronda.test') + '/');
  await started(page);
  assert.equal(await page.evaluate(() => window.isSecureContext), false, 'not a secure context');
  assert.equal(await page.evaluate(() => 'wakeLock' in navigator), false);
  return { ctx, page };
}
after(async () => {
  if (lanBrowser) await lanBrowser.close();
});

const fallback = (page) => page.evaluate(() => ronda.wakeFallback());
const awakeVideo = (page) => page.evaluate(() => {
  const v = document.getElementById('ronda-awake');
  return v && { paused: v.paused, t: v.currentTime, muted: v.muted, loop: v.loop,
                inline: v.playsInline, tracks: v.srcObject ? v.srcObject.getVideoTracks().length : 0 };
});

test('vibration: a short pulse at the reveal, a long pattern with every buzzer', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (p) => { window.vibrations.push(p); return true; };
  });
  const page = await openApp(ctx);
  await chooseSpanish(page);
  await openGame(page, 'definer');
  assert.deepEqual(await page.evaluate(() => window.vibrations), [], 'menu clicks do not buzz');

  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1);
  await page.waitForFunction(() => window.vibrations.length === 1);
  const [pulse] = await page.evaluate(() => window.vibrations);
  const total = (p) => [].concat(p).reduce((a, b) => a + b, 0);
  assert.ok(total(pulse) > 0 && total(pulse) <= 100, `a short pulse: ${JSON.stringify(pulse)}`);

  // The stop press buzzes, and the hide one tick later buzzes again, as the sound does.
  await tap(page, 'ocirculo');
  await until(page, 'hidden', (s) => s.mostrar === 0, 1500);
  await page.waitForFunction(() => window.vibrations.length === 3);
  const calls = await page.evaluate(() => window.vibrations);
  const sounds = (await played(page)).map((p) => p.sound).filter((s) => s !== 'clic');
  assert.deepEqual(sounds, ['muestrapalabra', 'fallo', 'fallo']);
  for (const buzz of calls.slice(1)) {
    // Odd places of a pattern are pauses; what the hand feels is the rest.
    const on = [].concat(buzz).filter((_, i) => i % 2 === 0).reduce((a, b) => a + b, 0);
    assert.ok(on >= 400, `the buzzer vibrates ${on} ms: ${JSON.stringify(buzz)}`);
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('plain http on the LAN: a muted inline video keeps the screen on for the round only', async () => {
  const { ctx, page } = await openOnLan();
  await chooseSpanish(page);
  await openGame(page, 'pictionary');
  assert.notEqual((await fallback(page)).media, 'playing', 'nothing plays before a round');

  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1 && s.timer > 0);
  await page.waitForFunction(() => ronda.wakeFallback().media === 'playing');
  const v0 = await awakeVideo(page);
  assert.equal(v0.paused, false);
  assert.equal(v0.muted, true);
  assert.equal(v0.inline, true);
  assert.equal(v0.tracks, 1, 'a picture to play');
  await page.waitForTimeout(1500);
  const v1 = await awakeVideo(page);
  assert.ok(v1.t > v0.t, `the video advances: ${v0.t} -> ${v1.t}`);
  assert.equal((await page.evaluate(() => ronda.wake())).state, 'unsupported');

  await tap(page, 'ocirculo');  // stop: the next tick ends the round
  await until(page, 'round over', (s) => s.mostrar === 0 && s.timer === 0, 1500);
  await page.waitForFunction(() => ronda.wakeFallback().media === 'paused');
  assert.equal((await awakeVideo(page)).paused, true, 'stopped after the round');
  assert.equal((await fallback(page)).notices, 0, 'no notice where the fallback works');
  assert.equal(await page.locator('#ronda-notice').isVisible(), false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The page's limits: a policy that allows only what the app uses, no referrer to the store,
// and a worker that answers nothing but the app's own files.
test('content security policy: no violation while a round runs; no referrer to the store', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const store = buildSetting('RONDA_STORE_URL');
  let referer = 'not asked';
  await ctx.route((url) => url.href === store, (route) => {
    referer = route.request().headers().referer;
    route.fulfill({ contentType: 'text/html', body: '<title>store</title>' });
  });
  const page = await openApp(ctx);
  const policy = await page.evaluate(() =>
    document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content);
  assert.match(policy, /default-src 'none'/);
  assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*/, 'nothing broader than the app needs');
  assert.equal(await page.evaluate(() => document.querySelector('meta[name=referrer]')?.content),
               'no-referrer');
  await chooseSpanish(page);
  await openGame(page, 'pictionary');
  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1);
  await tap(page, 'ocirculo');
  await until(page, 'hidden', (s) => s.mostrar === 0, 2000);
  await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v !== 'loading'));
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  const [tab] = await Promise.all([ctx.waitForEvent('page'), tap(page, 'obotonrate')]);
  await tab.waitForLoadState();
  assert.equal(referer, undefined, 'the store page is not told where it was opened from');
  await tab.close();
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  assert.deepEqual(page.console.filter((l) => /Content Security Policy/i.test(l)), []);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a wake lock refused in a secure context: the video stands in for it', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    navigator.wakeLock.request = () => Promise.reject(new DOMException('saver', 'NotAllowedError'));
  });
  const page = await openApp(ctx);
  await chooseSpanish(page);
  await openGame(page, 'eight');
  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1);
  await page.waitForFunction(() => ronda.wakeFallback().media === 'playing');
  assert.equal((await awakeVideo(page)).paused, false);
  assert.match((await page.evaluate(() => ronda.wake())).state, /^refused: NotAllowedError/);
  await tap(page, 'ocirculo');
  await until(page, 'round over', (s) => s.mostrar === 0 && s.timer === 0, 1500);
  await page.waitForFunction(() => ronda.wakeFallback().media === 'paused');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('where neither a wake lock nor the video works, one small notice says so, once', async () => {
  const { ctx, page } = await openOnLan(() => {
    HTMLCanvasElement.prototype.captureStream = undefined;
  });
  await chooseSpanish(page);
  await openGame(page, 'movies');
  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1);
  const notice = page.locator('#ronda-notice');
  await notice.waitFor({ state: 'visible' });
  assert.match(await notice.textContent(), /pantalla/, 'in Spanish, the language chosen');
  // Off the play area: over no control and no box of the screen (the circle, the word box, the
  // score buttons), and not over the banner.
  const box = await notice.boundingBox();
  const boxes = await page.evaluate(() => {
    const c = document.getElementById('ronda-canvas').getBoundingClientRect();
    const k = c.width / 360;
    return JSON.parse(ronda.objects()).filter((o) => o.visible && o.w > 0 && o.h > 0).map((o) => (
      { kind: o.kind, x: c.left + o.x * k, y: c.top + o.y * k, w: o.w * k, h: o.h * k }));
  });
  const b = await page.locator('#ronda-banner').boundingBox();
  boxes.push({ kind: 'banner', x: b.x, y: b.y, w: b.width, h: b.height });
  assert.ok(boxes.some((r) => r.kind === 'oe2mas'), 'the score buttons are among the boxes');
  for (const r of boxes) {
    const apart = box.x + box.width <= r.x || r.x + r.w <= box.x ||
                  box.y + box.height <= r.y || r.y + r.h <= box.y;
    assert.ok(apart, `the notice ${JSON.stringify(box)} is clear of ${r.kind} ${JSON.stringify(r)}`);
  }
  await shot(page, 'web-wake-notice.png');
  await notice.click();  // a tap puts it away
  assert.equal(await notice.isVisible(), false);

  // Another round on a fresh screen: nothing more is said.
  await tap(page, 'ocirculo');
  await until(page, 'over', (s) => s.mostrar === 0 && s.timer === 0, 1500);
  await tap(page, 'obotonnuevotema');
  await until(page, 'fresh screen', (s) => s.mostrar === 0 && s.tiempo === 60);
  await tap(page, 'ocirculo');
  await until(page, 'second round', (s) => s.mostrar === 1);
  await page.waitForTimeout(300);
  assert.equal(await notice.isVisible(), false);
  assert.equal((await fallback(page)).notices, 1);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('after EXIT, "play again" starts afresh on the start screen, in either language', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  for (const [lang, label] of [['oesp', 'Jugar otra vez'], ['oing', 'Play again']]) {
    await tap(page, lang);
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    if (lang === 'oing') {
      await openGame(page, 'eight');
      await tap(page, 'oe3mas');
      await until(page, 'a point', (s) => s.e[2] === 1);
      await tap(page, 'obotonvolver');
      await until(page, 'main menu', (s) => s.screen === 'menu2');
    }
    await hold(page, 'obotonsalir', 200);
    await page.waitForFunction(() => ronda.ended());
    const again = page.locator('#ronda-closing button');
    assert.equal(await again.textContent(), label);
    if (lang === 'oing') await shot(page, 'web-play-again.png');
    await Promise.all([page.waitForNavigation(), again.click()]);
    await started(page);
    const s = await state(page);
    assert.equal(s.screen, 'inicio');
    assert.equal(s.idioma, 0);
    assert.deepEqual(s.e, [0, 0, 0, 0, 0, 0], 'nothing of the ended run is kept');
    assert.equal(await page.evaluate(() => ronda.ended()), false);
    assert.equal(await page.locator('#ronda-canvas').isVisible(), true);
    assert.equal(await page.locator('#ronda-closing').isVisible(), false);
    assert.equal(await page.locator('#ronda-banner').isVisible(), true);
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the banner follows the viewport: turned to landscape and back', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await chooseSpanish(page);  // the start screen, and the object that added the banner, are gone
  const banner = page.locator('#ronda-banner');
  const moves = () => page.console.filter((l) => l.startsWith('Moving banner: '));
  assert.deepEqual(moves(), ['Moving banner: 70,794']);
  for (const [w, h, line] of [[844, 390, 'Moving banner: 524,340'], [390, 844, 'Moving banner: 70,794']]) {
    const before = moves().length;
    await page.setViewportSize({ width: w, height: h });
    // A rotation may pass through sizes of its own (the page's zoom settles after it): each
    // one places the banner again, and the last one places it for the new shape.
    const end = Date.now() + 2000;
    while ((moves().length === before || moves().at(-1) !== line) && Date.now() < end)
      await page.waitForTimeout(20);
    assert.equal(moves().at(-1), line, moves().slice(before).join(' / '));
    assert.deepEqual(await banner.boundingBox(), { x: w - 320, y: h - 50, width: 320, height: 50 });
  }
  assert.equal(page.console.filter((l) => l === 'Add banner').length, 1, 'one banner');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the service worker answers only the app: other pages of the site reach the server', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  for (const other of ['/other.html', '/blog/', '/missing/page?x=1']) {
    const res = await page.goto(origin + other);
    assert.equal(res.status(), 404, `${other} is the server's to answer`);
    assert.equal(res.fromServiceWorker(), false, other);
  }
  await page.goto(origin + '/?from=home');
  await started(page);
  await ctx.setOffline(true);
  await page.reload();
  await started(page);  // the start URL still works with no network
  await assert.rejects(page.goto(origin + '/other.html'), 'offline, another page is not Ronda');
  await ctx.close();
});

test('stored bytes round-trip exactly, and older plain values are still read', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  // As an older version kept it (one character per byte: "ñ" as UTF-8 is "Ã±"), and as a
  // person might type it: text outside Latin-1.
  const utf8 = (s) => Buffer.from(s, 'utf8').toString('latin1');
  const cases = [
    { stored: utf8('; año\n[Datos]\ntiempo=30\n') + '\u00ff\n', bytes: Buffer.concat([
        Buffer.from('; año\n[Datos]\ntiempo=45\n', 'utf8'), Buffer.from([0xff, 0x0a])]) },
    { stored: '; 中文 \u{1F600}\n[Datos]\ntiempo=30\n',
      bytes: Buffer.from('; 中文 \u{1F600}\n[Datos]\ntiempo=45\n', 'utf8') },
  ];
  for (const c of cases) {
    await page.evaluate((v) => localStorage.setItem('ronda:data.ini', v), c.stored);
    await page.reload();
    await started(page);
    await chooseSpanish(page);
    let s = await roundTimeTo(page, 45);
    const item = await page.evaluate(() => localStorage.getItem('ronda:data.ini'));
    assert.ok(item.startsWith('b64:'), item);
    assert.deepEqual(Buffer.from(item.slice(4), 'base64'), c.bytes);
    // ... and read back as they are: one more step changes the value alone.
    await tap(page, 'oresta');
    s = await until(page, 'a step down', (s) => texts(s).includes('30'));
    const again = await page.evaluate(() => localStorage.getItem('ronda:data.ini'));
    assert.deepEqual(Buffer.from(again.slice(4), 'base64'),
                     Buffer.from(c.bytes.toString('latin1').replace('tiempo=45', 'tiempo=30'), 'latin1'));
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the round time as a person may write it: decimal forms are read, anything else is the default', async () => {
  const ctx = await browser.newContext(phone);
  const page = await openApp(ctx);
  const cases = [
    ['7.5e1', 75, '75'], ['4.5E+1', 45, '45'], ['30.', 30, '30'], ['.5e2', 50, '50'],
    ['12.5', 12.5, '12.5'], ['0.1', 0.1, '0.1'], ['+15', 15, '15'],
    ['1e', 60, '60'], ['0x1e', 60, '60'], ['12abc', 60, '60'], ['inf', 60, '60'],
    ['1e400', 60, '60'],
  ];
  for (const [written, seconds, shown] of cases) {
    await page.evaluate((v) => localStorage.setItem('ronda:data.ini', `[Datos]\ntiempo = ${v}\n`),
                        written);
    await page.reload();
    await started(page);
    await chooseSpanish(page);
    const s = await openGame(page, 'movies');
    assert.equal(s.tiempo, seconds, written);
    assert.ok(texts(s).includes(shown), `${written}: ${texts(s).join(' | ')}`);
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a browser without storage: said once on the console, the game goes on with the change', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('storage is turned off', 'SecurityError'); },
    });
  });
  const page = await openApp(ctx);
  await chooseSpanish(page);
  await tap(page, 'obotonajustes');
  await until(page, 'settings', (s) => s.screen === 'settings');
  await page.waitForTimeout(300);  // many frames, each reading the store twice
  await tap(page, 'osuma');
  await until(page, 'the step, kept in memory', (s) => texts(s).includes('75'));
  await tap(page, 'osuma');
  await until(page, 'another', (s) => texts(s).includes('90'));
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  const s = await openGame(page, 'movies');
  assert.equal(s.tiempo, 90, 'rounds use the value in memory');
  const said = page.console.filter((l) => l.startsWith('Ronda: '));
  assert.equal(said.filter((l) => /cannot read/.test(l)).length, 1, said.join('\n'));
  assert.equal(said.filter((l) => /did not change|cannot save/.test(l)).length, 1, said.join('\n'));
  assert.equal(said.length, 2, said.join('\n'));
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// --- the picture at arm's length, measured on the page ---

// Everything the layout rules look at, from the app's own draw list and boxes and from the
// canvas's pixels: the canvas's CSS box, the controls' boxes and each text's box, size and
// contrast, all in CSS pixels.
const measure = (page) => page.evaluate(() => {
  const s = JSON.parse(ronda.state());
  const el = document.getElementById('ronda-canvas');
  const r = el.getBoundingClientRect();
  const [W, H] = ronda.canvas();
  const k = r.width / W, dpr = el.width / r.width;
  const ctx = el.getContext('2d');
  const m = document.createElement('canvas').getContext('2d');
  const fonts = { font0: 'bold 26px sans-serif', font1: '14px sans-serif' };
  const css = (x0, y0, x1, y1) => ({ x0: r.left + x0 * k, y0: r.top + y0 * k, x1: r.left + x1 * k, y1: r.top + y1 * k });
  // Lines as the app breaks them: CR LF always, blanks greedily within the wrap width.
  const wrap = (text, width) => {
    const out = [];
    for (const hard of text.split(/\r?\n/)) {
      if (width === null) { out.push(hard); continue; }
      let cur = null;
      for (const word of hard.split(' ')) {
        if (cur === null) cur = word;
        else if (m.measureText(cur + ' ' + word).width <= width || word === '') cur += ' ' + word;
        else { out.push(cur); cur = word; }
      }
      out.push(cur);
    }
    if (text.endsWith('\n')) out.pop();
    return out;
  };
  const lum = ([R, G, B]) => {
    const c = [R, G, B].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };
  const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
  const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
  const passive = /^(extra|obj|orecuadrob$|oflecha)/;
  const controls = JSON.parse(ronda.objects())
    .filter((o) => o.visible && o.w > 0 && !passive.test(o.kind))
    .map((o) => ({ kind: o.kind, ...css(o.x, o.y, o.x + o.w, o.y + o.h) }));
  const texts = [];
  s.draw.forEach((d, i) => {
    if (!('text' in d)) return;
    m.font = fonts[d.font];
    const lines = wrap(d.text, d.wrap);
    const t = m.measureText('ÁÑgjy');
    const line = t.fontBoundingBoxAscent + t.fontBoundingBoxDescent;
    const widest = Math.max(...lines.map((l) => m.measureText(l).width));
    const x0 = d.align === 'center' ? d.x - widest / 2 : d.x;
    // The light copy under a two-colour text is part of the dark text's look, not a text.
    const copy = s.draw.slice(i + 1).some((n) => n.text === d.text && n.x === d.x + 1 && n.y === d.y + 1);
    // The canvas's own pixels under the text: what is behind it is their commonest colour, the
    // text the pixel nearest the colour it was drawn in.
    const px = ctx.getImageData(Math.round(x0 * k * dpr), Math.round(d.y * k * dpr),
                                Math.max(1, Math.round(widest * k * dpr)),
                                Math.max(1, Math.round(lines.length * line * k * dpr))).data;
    const want = hex(d.color), count = new Map();
    let best = null, bestD = Infinity;
    for (let p = 0; p < px.length; p += 4) {
      const c = [px[p], px[p + 1], px[p + 2]];
      const key = c.join();
      count.set(key, (count.get(key) || 0) + 1);
      const dist = Math.abs(c[0] - want[0]) + Math.abs(c[1] - want[1]) + Math.abs(c[2] - want[2]);
      if (dist < bestD) { bestD = dist; best = c; }
    }
    const back = [...count.entries()].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
    texts.push({ text: d.text.slice(0, 24), font: d.font, css: d.size * k, copy, drawn: bestD <= 24,
                 contrast: ratio(best, back), ...css(x0, d.y, x0 + widest, d.y + lines.length * line) });
  });
  const b = document.getElementById('ronda-banner').getBoundingClientRect();
  return { screen: s.screen, unit: k, canvas: { x: r.left, y: r.top, w: r.width, h: r.height },
           viewport: [innerWidth, innerHeight], controls, texts,
           banner: { x0: b.left, y0: b.top, x1: b.right, y1: b.bottom } };
});

const meets = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;

for (const viewport of [{ width: 390, height: 844 }, { width: 360, height: 800 }]) {
  test(`at arm's length on ${viewport.width}x${viewport.height}: fill, type, targets, the banner, contrast`, async () => {
    const ctx = await browser.newContext({ ...phone, viewport });
    const page = await openApp(ctx);
    await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v === 'ready'));
    const seen = [];
    const look = async (where) => {
      await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v !== 'loading'));
      await page.waitForTimeout(100);  // the next animation frame paints what the state says
      seen.push({ where, ...(await measure(page)) });
    };
    for (const lang of ['oesp', 'oing']) {
      if (lang === 'oing') { await page.reload(); await started(page); }
      await look('start');
      await tap(page, lang);
      await until(page, 'main menu', (s) => s.screen === 'menu2');
      await look(`menu2 ${lang}`);
      await tap(page, 'obotonajustes');
      await until(page, 'settings', (s) => s.screen === 'settings');
      await look(`settings ${lang}`);
      await tap(page, 'obotonvolver');
      await until(page, 'main menu', (s) => s.screen === 'menu2');
      for (const g of ['password', 'movies']) {
        await tap(page, 'obotonjugar');
        await until(page, 'game menu', (s) => s.screen === 'menu');
        await look(`menu ${lang}`);
        await tap(page, g);
        await until(page, 'play screen', (s) => s.n === 2 && s.objects.oe6menos === 1);
        await look(`${g} hidden ${lang}`);
        await tap(page, 'ocirculo');
        await until(page, 'revealed', (s) => s.mostrar === 1);
        await look(`${g} shown ${lang}`);
        await tap(page, 'obotonjuego');
        await until(page, 'rules', (s) => s.n === 0);
        await look(`${g} rules ${lang}`);
        await tap(page, 'obotonvolver');
        await until(page, 'main menu', (s) => s.screen === 'menu2');
      }
    }
    let font0 = Infinity, font1 = Infinity, control = null, gap = null, lowest = null;
    for (const v of seen) {
      // The canvas fills the phone: bands of 8 CSS pixels at most on any side.
      const c = v.canvas;
      assert.ok(c.x <= 8 && c.y <= 8 && v.viewport[0] - (c.x + c.w) <= 8 &&
                v.viewport[1] - (c.y + c.h) <= 8, `${v.where}: canvas ${JSON.stringify(c)}`);
      for (const [i, a] of v.controls.entries()) {
        // 41 units, 44 CSS pixels on the 390-wide phone; 8 units apart.
        const w = a.x1 - a.x0, h = a.y1 - a.y0;
        assert.ok(w >= 41 * v.unit && h >= 41 * v.unit, `${v.where}: ${a.kind} is ${w} x ${h} CSS px`);
        if (viewport.width === 390) assert.ok(w >= 44 && h >= 44, `${v.where}: ${a.kind} ${w} x ${h}`);
        assert.ok(!meets(a, v.banner), `${v.where}: ${a.kind} under the banner`);
        if (!control || Math.min(w, h) < control.size) control = { size: Math.min(w, h), w, h, kind: a.kind };
        for (const b of v.controls.slice(i + 1)) {
          const g = Math.max(b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1);
          assert.ok(g >= 8 * v.unit - 0.01, `${v.where}: ${a.kind} and ${b.kind} ${g} CSS px apart`);
          if (!gap || g < gap.size) gap = { size: g, between: `${a.kind} and ${b.kind}` };
        }
      }
      for (const t of v.texts) {
        if (t.font === 'font0') font0 = Math.min(font0, t.css); else font1 = Math.min(font1, t.css);
        assert.ok(!meets(t, v.banner), `${v.where}: "${t.text}" under the banner`);
        if (t.copy) continue;
        assert.ok(t.drawn, `${v.where}: "${t.text}" not drawn in its colour`);
        // 4.5:1 for every text, 3:1 allowed for the large font; the count on the circle 4.5:1.
        const need = t.font === 'font1' || /^\d+$/.test(t.text) ? 4.5 : 3;
        assert.ok(t.contrast >= need, `${v.where}: "${t.text}" at ${t.contrast.toFixed(2)}:1`);
        if (!lowest || t.contrast < lowest.contrast) lowest = { ...t, where: v.where };
      }
    }
    if (viewport.width === 390) {
      assert.ok(font0 >= 28 && font1 >= 15, `font0 ${font0}, font1 ${font1} CSS px`);
    }
    console.log(`figure: ${viewport.width}x${viewport.height}: font0 ${font0.toFixed(1)} CSS px,` +
                ` font1 ${font1.toFixed(1)} CSS px; smallest control ${control.kind}` +
                ` ${control.w.toFixed(1)} x ${control.h.toFixed(1)} CSS px; smallest gap` +
                ` ${gap.size.toFixed(1)} CSS px (${gap.between}); lowest contrast` +
                ` ${lowest.contrast.toFixed(2)}:1 ("${lowest.text}", ${lowest.font}, ${lowest.where})`);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  });
}

test('a tablet gets the portrait picture centred on the app\'s paper; a phone on its side is asked to turn', async () => {
  const tablet = await browser.newContext({ ...phone, viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 });
  let page = await openApp(tablet);
  let v = await measure(page);
  assert.deepEqual([v.canvas.w, v.canvas.h], [576, 1024]);
  assert.equal(v.canvas.x, 96);
  const sides = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(sides, 'rgb(253, 246, 227)', 'the sides are the paper the canvas is drawn on');
  assert.deepEqual((await state(page)).canvas, [360, 640]);
  await tablet.close();

  const side = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
  page = await openApp(side);
  assert.equal(await page.locator('#ronda-turn').isVisible(), true);
  assert.match(await page.locator('#ronda-turn').textContent(), /Gira el teléfono.*Turn your phone upright/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('ronda-stage')).visibility), 'hidden');
  // Turned upright again, the same run carries on, laid out for the tall screen.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => ronda.canvas()[1] === 779);
  assert.equal(await page.locator('#ronda-turn').isVisible(), false);
  await chooseSpanish(page);
  const s = await state(page);
  assert.deepEqual(s.canvas, [360, 779]);
  assert.deepEqual(page.errors, []);
  await side.close();
});
