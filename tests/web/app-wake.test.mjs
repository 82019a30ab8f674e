// Browser tests of the phone's side of a round: vibration, keeping the screen on (wake lock,
// the video standing in for it, the notice where neither works), and the page's security policy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { state, until } from './site.mjs';
import {
  serveApp, phone, browser, buildSetting, openApp, openOnLan, tap, shot, played, chooseSpanish,
  openGame,
} from './phone.mjs';

serveApp();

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

test('plain http on the LAN: a muted inline video keeps the screen on on the play screen only', async () => {
  const { ctx, page } = await openOnLan();
  await chooseSpanish(page);
  assert.notEqual((await fallback(page)).media, 'playing', 'nothing plays on the menu');
  await openGame(page, 'pictionary');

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
  await page.waitForTimeout(300);
  assert.equal((await awakeVideo(page)).paused, false, 'still playing after the round');
  await tap(page, 'obotonvolver');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  await page.waitForFunction(() => ronda.wakeFallback().media === 'paused');
  assert.equal((await awakeVideo(page)).paused, true, 'stopped on the menu');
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
  await tap(page, 'obotonvolver');  // on after the round; let go on the menu
  await until(page, 'main menu', (s) => s.screen === 'menu2');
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
