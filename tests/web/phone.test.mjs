// A phone's bad moments over an evening: a reload or a closed app, a turn onto its side in the
// middle of a round, a screen that would dim between rounds, a silenced iPhone, and sounds that
// overlap. Chromium with touch, against the built site.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { outDir, startSite, openApp, started, state, until, tap as tapNamed } from './site.mjs';

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true, locale: 'es-ES' };
let site;

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  site = await startSite();
});
after(async () => { if (site) await site.close(); });

// A control may come a frame or so after the screen that holds it.
const tap = (page, kind) => tapNamed(page, kind, { wait: 3000 });

async function toGame(page, language, game) {
  await tap(page, language);
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, game);
  return until(page, `${game} with its scoreboard`, (s) => s.n === 2 && s.objects.oe6menos === 1);
}

const kept = (page) => page.evaluate(() => localStorage.getItem('ronda-run'));

test('a reload or a closed app keeps the language and the scores; EXIT and "Play again" start fresh', async () => {
  const ctx = await site.browser.newContext(phone);
  let page = await openApp(ctx, site.origin);
  await toGame(page, 'oing', 'pictionary');
  await tap(page, 'oe2mas');
  await until(page, 'team 2 on 1', (s) => s.e[1] === 1);
  await tap(page, 'oe2mas');
  await tap(page, 'oe5menos');
  await until(page, 'the scores', (s) => s.e[1] === 2 && s.e[4] === -1);
  const scores = [0, 2, 0, 0, -1, 0];

  await page.reload();
  await started(page);
  let s = await state(page);
  assert.equal(s.screen, 'menu2', 'a reload opens on the main menu, not the language choice');
  assert.equal(s.idioma, 2);
  assert.deepEqual(s.e, scores);
  assert.ok(s.draw.some((d) => d.text === 'PLAY'), 'drawn in English');

  // The app closed and opened again (an installed app the phone closed): the same.
  await page.close();
  page = await openApp(ctx, site.origin);
  s = await state(page);
  assert.deepEqual([s.screen, s.idioma, s.e], ['menu2', 2, scores]);
  // The next play screen has its scoreboard, and the scores go on from the kept ones.
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, 'eight');
  await until(page, 'EIGHT WORDS with its scoreboard', (s) => s.n === 2 && s.objects.oe6menos === 1);
  await tap(page, 'oe1mas');
  await until(page, 'team 1 on 1', (s) => s.e[0] === 1);
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');

  // EXIT ends the run: nothing is kept, and "Play again" starts the evening afresh.
  await tap(page, 'obotonsalir');
  await page.waitForFunction(() => ronda.ended());
  assert.equal(await kept(page), null, 'nothing kept after EXIT');
  await page.locator('#ronda-closing button').click();
  await started(page);
  s = await state(page);
  assert.deepEqual([s.screen, s.idioma, s.e], ['inicio', 0, [0, 0, 0, 0, 0, 0]]);
  // And a reload after that too (nothing was chosen, nothing kept).
  await page.reload();
  await started(page);
  assert.equal((await state(page)).screen, 'inicio');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a kept state restores only when it is a recent run', async () => {
  const hour = 3600 * 1000;
  const rec = (over) => ({ v: 1, t: Date.now(), idioma: 1, n: 2, e: [3, 0, 0, 0, 0, 1], ...over });
  const cases = [
    { what: 'kept an hour ago', item: rec({ t: Date.now() - hour }), restored: true },
    { what: 'kept eleven hours ago', item: rec({ t: Date.now() - 11 * hour }), restored: true },
    { what: 'kept thirteen hours ago', item: rec({ t: Date.now() - 13 * hour }), restored: false },
    { what: 'kept in a day to come', item: rec({ t: Date.now() + 24 * hour }), restored: false },
    { what: 'no language', item: rec({ idioma: 0 }), restored: false },
    { what: 'a score that is no whole number', item: rec({ e: [1.5, 0, 0, 0, 0, 0] }), restored: false },
    { what: 'five scores', item: rec({ e: [1, 0, 0, 0, 0] }), restored: false },
    { what: 'another version', item: rec({ v: 9 }), restored: false },
    { what: 'damaged text', item: '{"v":1,', restored: false },
  ];
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  for (const c of cases) {
    const text = typeof c.item === 'string' ? c.item : JSON.stringify(c.item);
    // Set from a page of the site where the app does not run, so that no running app keeps
    // its own state over it as it goes.
    await page.goto(site.origin + '/manifest.webmanifest');
    await page.evaluate((t) => localStorage.setItem('ronda-run', t), text);
    await page.goto(site.origin + '/');
    await started(page);
    const s = await state(page);
    if (c.restored) {
      assert.deepEqual([s.screen, s.idioma, s.e, s.n], ['menu2', 1, [3, 0, 0, 0, 0, 1], 1], c.what);
      assert.ok(s.draw.some((d) => d.text === 'JUGAR'), c.what);
    } else {
      assert.deepEqual([s.screen, s.idioma, s.e], ['inicio', 0, [0, 0, 0, 0, 0, 0]], c.what);
      assert.equal(await kept(page), null, `${c.what}: dropped`);
    }
  }
  // A browser whose storage refuses the page: the game starts and plays as usual.
  const locked = await site.browser.newContext(phone);
  await locked.addInitScript(() => {
    const no = () => { throw new DOMException('denied', 'SecurityError'); };
    Object.defineProperty(window, 'localStorage', { get: no });
  });
  const p2 = await openApp(locked, site.origin);
  await toGame(p2, 'oesp', 'movies');
  assert.deepEqual(p2.errors, []);
  await locked.close();
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The count and the entry, as the canvas holds them: how many of the pixels in the middle of
// the circle have the count's colour, and of the word box the entry's ink. And the same parts of
// the page as the viewer sees it, from a screenshot, so that nothing may lie over them.
async function roundPixels(page) {
  return page.evaluate(async () => {
    const c = document.getElementById('ronda-canvas');
    const objs = JSON.parse(ronda.objects());
    const [w, h] = ronda.canvas();
    const k = c.width / w;
    const part = (kind) => {
      const o = objs.find((o) => o.kind === kind);
      return { x: Math.round((o.x + o.w * 0.2) * k), y: Math.round((o.y + o.h * 0.3) * k),
               w: Math.round(o.w * 0.6 * k), h: Math.round(o.h * 0.4 * k) };
    };
    const near = (d, i, rgb) => Math.abs(d[i] - rgb[0]) + Math.abs(d[i + 1] - rgb[1]) +
                                Math.abs(d[i + 2] - rgb[2]) < 60;
    const share = (d, rgbs) => {
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (rgbs.some((rgb) => near(d, i, rgb))) n++;
      return n / (d.length / 4);
    };
    const count = [[0xff, 0xf4, 0xd6], [0xff, 0x6b, 0x4a]], ink = [[0x2b, 0x1d, 0x4e]];
    const g = c.getContext('2d');
    const circle = part('ocirculo'), box = part('orecuadrob');
    const r = c.getBoundingClientRect();
    return {
      count: share(g.getImageData(circle.x, circle.y, circle.w, circle.h).data, count),
      entry: share(g.getImageData(box.x, box.y, box.w, box.h).data, ink),
      // In CSS pixels of the page, for the screenshot.
      circleCss: { x: r.left + circle.x / devicePixelRatio, y: r.top + circle.y / devicePixelRatio,
                   width: circle.w / devicePixelRatio, height: circle.h / devicePixelRatio },
      boxCss: { x: r.left + box.x / devicePixelRatio, y: r.top + box.y / devicePixelRatio,
                width: box.w / devicePixelRatio, height: box.h / devicePixelRatio },
    };
  });
}

// The share of the screenshot's pixels near the given colours.
async function shotShare(page, clip, rgbs) {
  const png = Array.from(await page.screenshot({ clip }));
  return page.evaluate(async ({ png, rgbs }) => {
    const img = await createImageBitmap(new Blob([new Uint8Array(png)], { type: 'image/png' }));
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4)
      if (rgbs.some((rgb) => Math.abs(d[i] - rgb[0]) + Math.abs(d[i + 1] - rgb[1]) +
                             Math.abs(d[i + 2] - rgb[2]) < 60)) n++;
    return n / (d.length / 4);
  }, { png, rgbs });
}

test('a phone turned on its side in the middle of a round keeps the entry and the count in sight', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await toGame(page, 'oesp', 'pictionary');
  await tap(page, 'ocirculo');
  await until(page, 'the round runs', (s) => s.mostrar === 1 && s.tiempo <= 59, 3000);

  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => ronda.canvas()[1] === 640);
  await page.waitForTimeout(200);  // a frame laid out and painted for the new shape
  const layout = await page.evaluate(() => {
    const box = (id) => { const b = document.getElementById(id).getBoundingClientRect();
                          return { left: b.left, top: b.top, right: b.right, bottom: b.bottom }; };
    const c = document.getElementById('ronda-canvas');
    return { canvas: box('ronda-canvas'), turn: box('ronda-turn'),
             turnShown: getComputedStyle(document.getElementById('ronda-turn')).display !== 'none',
             visibility: getComputedStyle(c).visibility, stage: getComputedStyle(c.parentElement).visibility,
             w: innerWidth, h: innerHeight };
  });
  assert.equal(layout.turnShown, true, 'the hint to turn the phone shows');
  assert.equal(layout.visibility, 'visible');
  assert.equal(layout.stage, 'visible');
  assert.ok(layout.turn.right <= layout.canvas.left + 0.5, `the hint ${JSON.stringify(layout.turn)} ` +
            `beside the picture ${JSON.stringify(layout.canvas)}, not over it`);
  assert.ok(layout.canvas.left >= 0 && layout.canvas.right <= layout.w && layout.canvas.top >= 0 &&
            layout.canvas.bottom <= layout.h, 'the picture whole in the viewport');
  assert.ok(Math.abs((layout.canvas.left + layout.canvas.right) / 2 - layout.w / 2) <= 1, 'centred');

  const before = await state(page);
  const px = await roundPixels(page);
  assert.ok(px.count > 0.03, `the count drawn on the circle (${px.count})`);
  assert.ok(px.entry > 0.03, `the entry drawn in the word box (${px.entry})`);
  const count = [[0xff, 0xf4, 0xd6], [0xff, 0x6b, 0x4a]], ink = [[0x2b, 0x1d, 0x4e]];
  const seenCount = await shotShare(page, px.circleCss, count);
  const seenEntry = await shotShare(page, px.boxCss, ink);
  assert.ok(Math.abs(seenCount - px.count) < 0.35 * px.count, `the count seen as drawn: ${seenCount} vs ${px.count}`);
  assert.ok(Math.abs(seenEntry - px.entry) < 0.35 * px.entry, `the entry seen as drawn: ${seenEntry} vs ${px.entry}`);
  await page.screenshot({ path: path.join(outDir, 'web-844x390-turned-round.png') });

  // The round runs on, and what is seen follows it.
  const after = await until(page, 'a tick later', (s) => s.tiempo < before.tiempo, 1500);
  assert.equal(after.mostrar, 1);
  assert.ok(after.draw.some((d) => d.text === String(after.tiempo)));
  assert.ok((await roundPixels(page)).count > 0.03);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the screen is kept on on a play screen, before and after its round, and let go on the menus', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  const wake = () => page.evaluate(() => ronda.wake());
  const settled = async () => {
    await page.waitForFunction(() => ronda.wake().wanted && ronda.wake().state !== 'requested');
    return wake();
  };
  await tap(page, 'oesp');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  assert.equal((await wake()).wanted, false, 'not on the main menu');
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  assert.equal((await wake()).wanted, false, 'not on the game menu');
  await tap(page, 'password');
  await until(page, 'play screen', (s) => s.screen === 'temas');
  assert.deepEqual(await settled(), { wanted: true, state: 'held' }, 'before the round');
  await tap(page, 'ocirculo');
  await until(page, 'the round runs', (s) => s.mostrar === 1);
  assert.deepEqual(await settled(), { wanted: true, state: 'held' }, 'during the round');
  await tap(page, 'ocirculo');
  await until(page, 'the round over', (s) => s.mostrar === 0 && s.timer === 0, 1500);
  await page.waitForTimeout(300);
  assert.deepEqual(await wake(), { wanted: true, state: 'held' }, 'after the round, while scores are kept');
  // A new entry keeps it, with no release on the way: the same lock is held throughout.
  await page.evaluate(() => { window.__wake = []; const f = () => { __wake.push(ronda.wake().state);
                                                                     if (__wake.length < 40) requestAnimationFrame(f); };
                              requestAnimationFrame(f); });
  await tap(page, 'obotonnuevotema');
  await until(page, 'a new entry', (s) => s.mostrar === 0 && s.tiempo === 60);
  await page.waitForFunction(() => __wake.length >= 40);
  assert.deepEqual([...new Set(await page.evaluate(() => __wake))], ['held'], 'across a new entry');
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  assert.deepEqual(await wake(), { wanted: false, state: 'off' }, 'let go on the main menu');
  await tap(page, 'obotonajustes');
  await until(page, 'settings', (s) => s.screen === 'settings');
  assert.equal((await wake()).wanted, false, 'not on the settings screen');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('Safari\'s audio session is set to playback where it exists; elsewhere nothing breaks', async () => {
  for (const stub of [true, false]) {
    const ctx = await site.browser.newContext(phone);
    if (stub) await ctx.addInitScript(() => { navigator.audioSession = { type: 'auto' }; });
    const page = await openApp(ctx, site.origin);
    await tap(page, 'oesp');
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    const type = await page.evaluate(() => navigator.audioSession ? navigator.audioSession.type : null);
    assert.equal(type, stub ? 'playback' : null);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
});

// A round stopped by a press: the stop's buzzer and the hide's, 1 to 30 frames apart, then a
// press on the round that is over, which buzzes again.
async function buzzers(page, name) {
  await toGame(page, 'oesp', 'pictionary');
  await tap(page, 'ocirculo');
  await until(page, 'the round runs', (s) => s.mostrar === 1);
  await tap(page, 'ocirculo');
  await page.waitForFunction(() => ronda.cues().length === 1);
  if (name === 'soft') await page.waitForTimeout(600);  // the soft change at its fullest
  await page.screenshot({ path: path.join(outDir, `web-390x844-buzzer-${name}.png`) });
  await until(page, 'the round over', (s) => s.mostrar === 0 && s.timer === 0, 1500);
  const during = await page.evaluate(() => {
    const el = document.getElementById('ronda-flash');
    return { cls: el.className, animation: getComputedStyle(el).animationName,
             onTop: document.elementFromPoint(innerWidth / 2, innerHeight / 2).id };
  });
  await page.waitForTimeout(1100);
  await page.screenshot({ path: path.join(outDir, 'web-390x844-round-over.png') });
  await tap(page, 'ocirculo');
  await page.waitForFunction(() => ronda.cues().length === 3);
  const fallos = (await page.evaluate(() => ronda.played())).filter((p) => p.sound === 'fallo');
  return { during, cues: await page.evaluate(() => ronda.cues()), fallos };
}

test('each buzzer brings a flash above the picture, at most one a second; a soft change under reduced motion', async () => {
  for (const { reducedMotion, cue, animation } of [
    { reducedMotion: 'no-preference', cue: 'flash', animation: 'ronda-flash' },
    { reducedMotion: 'reduce', cue: 'soft', animation: 'ronda-soft' },
  ]) {
    const ctx = await site.browser.newContext({ ...phone, reducedMotion });
    const page = await openApp(ctx, site.origin);
    const { during, cues, fallos } = await buzzers(page, cue);
    assert.equal(fallos.length, 3, 'stop, hide, and the press after');
    assert.deepEqual(cues.map((c) => c.cue), [cue, 'skipped', cue], reducedMotion);
    assert.ok(cues[1].t - cues[0].t < 1000 && cues[2].t - cues[0].t >= 1000);
    assert.equal(during.cls, cue);
    assert.equal(during.animation, animation);
    assert.equal(during.onTop, 'ronda-canvas', 'the layer takes no touch');
    // Not part of the picture: the draw list holds no such thing.
    const s = await state(page);
    assert.ok(s.draw.every((d) => !('rect' in d) || d.rect[3] - d.rect[1] < 100));
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
});

test('overlapping sounds sum under full scale through the page\'s audio graph', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await page.waitForFunction(() => ronda.sounds().length === 3);
  const mix = (plan, raw) => page.evaluate(async ({ plan, raw }) => {
    const r = await ronda.mix(plan, 2, raw);
    return { peak: r.peak, clipped: r.clipped, samples: r.samples };
  }, { plan, raw });
  const cases = [
    { what: 'two buzzers, 0.3 s apart (a stop press, then the hide)',
      plan: [{ sound: 'fallo', at: 0 }, { sound: 'fallo', at: 0.3 }] },
    { what: 'two buzzers one frame apart', plan: [{ sound: 'fallo', at: 0 }, { sound: 'fallo', at: 1 / 30 }] },
    { what: 'a click over a buzzer', plan: [{ sound: 'fallo', at: 0 }, { sound: 'clic', at: 0.5 }] },
    { what: 'the reveal over a click', plan: [{ sound: 'clic', at: 0 }, { sound: 'muestrapalabra', at: 0.01 }] },
    { what: 'a click a frame after the second of two buzzers', plan: [{ sound: 'fallo', at: 0 },
      { sound: 'fallo', at: 0.5 }, { sound: 'clic', at: 0.5 + 1 / 30 }] },
  ];
  for (const c of cases) {
    const out = await mix(c.plan, false);
    assert.ok(out.peak < 1, `${c.what}: peak ${out.peak} under 0 dBFS`);
    assert.equal(out.clipped, 0, c.what);
  }
  // Without the gain, two buzzers do pass full scale: the case is a real one.
  const [one, two] = cases[0].plan;
  const raw = await mix([one, two], true);
  assert.ok(raw.peak > 1.2 && raw.clipped > 100, `unlimited: ${raw.peak}, ${raw.clipped} samples`);
  // A lone buzzer passes as it is, at its full loudness.
  const lone = await mix([one], false);
  const loneRaw = await mix([one], true);
  assert.ok(Math.abs(lone.peak - loneRaw.peak) < 0.005, `${lone.peak} vs ${loneRaw.peak}`);
  // No pumping: through the overlap the output is the sum under one steady gain.
  const limited = await mix([one, two], false);
  const ratios = [];
  for (let i = Math.round(0.32 * 48000); i < Math.round(1.08 * 48000); i++)
    if (Math.abs(raw.samples[i]) > 0.2) ratios.push(limited.samples[i] / raw.samples[i]);
  const lo = Math.min(...ratios), hi = Math.max(...ratios);
  assert.ok(ratios.length > 1000 && hi - lo < 0.01, `the gain through the overlap: ${lo}..${hi}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('two presses of one sound in one batch of frames play twice, a frame apart', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await toGame(page, 'oesp', 'pictionary');
  await page.waitForFunction(() => ronda.audio() === 'running');
  const before = (await page.evaluate(() => ronda.played())).length;
  const n0 = (await state(page)).n;
  // Two taps on the toggle in an animation frame after the app's, then the page kept busy
  // for a while: the next animation frame runs several frames at once, the two presses among
  // them.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
    const c = document.getElementById('ronda-canvas');
    const o = JSON.parse(ronda.objects()).find((o) => o.kind === 'obotonjuego');
    const r = c.getBoundingClientRect(), [w, h] = ronda.canvas();
    const x = r.left + (o.x + o.w / 2) * r.width / w, y = r.top + (o.y + o.h / 2) * r.height / h;
    for (let k = 0; k < 2; k++)
      for (const type of ['pointerdown', 'pointerup'])
        c.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch', isPrimary: true,
                                                 clientX: x, clientY: y, bubbles: true }));
    const end = performance.now() + 150;
    while (performance.now() < end) {}
    done();
  })));
  await page.waitForTimeout(300);
  const clics = (await page.evaluate(() => ronda.played())).slice(before).filter((p) => p.sound === 'clic');
  assert.equal(clics.length, 2, JSON.stringify(clics));
  assert.deepEqual(clics.map((p) => p.outcome), ['played', 'played']);
  assert.ok(clics[1].t - clics[0].t < 5, 'in one batch: ' + JSON.stringify(clics));
  assert.deepEqual(clics.map((p) => p.delay), [0, 1], 'a frame apart, as they were pressed');
  const s = await state(page);
  assert.equal(s.n === 0, n0 === 0, 'the toggle acted twice');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
