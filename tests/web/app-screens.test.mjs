// Browser tests of the web app's screens: the start screen, every game's round, the rules and
// scores, the store link and the exit, play again, the banner's place as the viewport turns.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { state, until } from './site.mjs';
import {
  serveApp, phone, browser, buildSetting, started, openApp, tap, hold, shot, texts, played,
  chooseSpanish, openGame,
} from './phone.mjs';

serveApp();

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
  assert.match(await banner.textContent(), /¡Pásalo! · Pass it on!/, 'both languages before one is chosen');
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
    assert.equal((await page.evaluate(() => ronda.wake())).wanted, true, 'still on after the round');

    await tap(page, 'obotonvolver');
    await until(page, 'back on the main menu', (s) => s.screen === 'menu2');
    assert.equal((await page.evaluate(() => ronda.wake())).wanted, false, 'let go on the menu');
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
