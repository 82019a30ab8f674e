// The house banner's "pass it on" offer in the real browser: it speaks the player's language,
// opens a view whose QR code (read back by zbarimg from a screenshot) is the page's start URL,
// holds the keyboard and the touches while open, closes back to the untouched game, passes
// axe, and works with the network off. Screenshots go under the build tree.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import AxeBuilder from '@axe-core/playwright';
import { outDir, startSite, started, state, until, tap } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

fs.mkdirSync(outDir, { recursive: true });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true, locale: 'es-ES', serviceWorkers: 'allow' };

// A fresh page opened at `where`, its errors and every request it made collected.
async function open(ctx, where = '/') {
  const page = await ctx.newPage();
  page.errors = [];
  page.asked = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('request', (r) => page.asked.push(new URL(r.url()).pathname));
  await page.goto(site.origin + where);
  await started(page);
  return page;
}

async function toGame(page, lang) {
  await tap(page, lang);
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, 'pictionary');
  return until(page, 'pictionary', (s) => s.n === 2 && s.objects.oe1mas === 1);
}

const text = (page, sel) => page.$eval(sel, (e) => e.textContent);
const focusedId = (page) => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.outerHTML.slice(0, 80)));
const shown = (page) => page.evaluate(() => !document.getElementById('ronda-share').hidden);

// What a camera reads from the view as drawn on the screen.
async function scanned(page, name) {
  await page.waitForSelector('#ronda-share-qr svg');
  const png = path.join(outDir, name);
  await page.screenshot({ path: png });
  const out = execFileSync('zbarimg', ['--quiet', '--raw', png], { encoding: 'utf8' });
  return out.trim().split('\n');
}

// What the player keeps: everything of the state but the frame's own drawing.
const kept = (s) => JSON.stringify({ ...s, draw: undefined });

test('the offer in Spanish: the view opens on a QR of the start URL and closes to the same game', async () => {
  const ctx = await site.browser.newContext(phone);
  // A query and a fragment on the address the page was opened at stay out of the code.
  const page = await open(ctx, '/index.html?from=someone#x');
  const start = site.origin + '/';
  await page.waitForSelector('#ronda-banner:not([hidden])');
  assert.equal(await text(page, '#ronda-share-offer'), '¡Pásalo! · Pass it on!',
               'both languages before one is chosen');
  await toGame(page, 'oesp');
  await tap(page, 'oe1mas');
  await tap(page, 'oe3mas');
  const before = await until(page, 'scores', (s) => s.e[0] === 1 && s.e[2] === 1);
  assert.equal(await text(page, '#ronda-share-offer'), '¡Pásalo!');
  assert.equal(await page.getAttribute('#ronda-banner', 'lang'), 'es');
  await page.screenshot({ path: path.join(outDir, 'web-390x844-share-banner-es.png') });
  assert.ok(!page.asked.includes('/qr.js'), 'the QR code maker waits for the first open');
  const sounds = (await page.evaluate(() => ronda.played())).length;

  await page.tap('#ronda-share-open');
  await page.waitForSelector('#ronda-share:not([hidden])');
  assert.equal(await focusedId(page), 'ronda-share-close', 'the focus moves into the view');
  assert.deepEqual(await scanned(page, 'web-390x844-share-es.png'), [start]);
  assert.equal(await text(page, '#ronda-share-address'), start);
  assert.equal(await text(page, '#ronda-share-title'), 'Pásalo');
  assert.equal(await text(page, '#ronda-share-close'), 'Cerrar');
  const box = await page.locator('#ronda-share-qr svg').boundingBox();
  assert.ok(box.width >= 300 && box.height >= 300, `a code to scan across a table: ${box.width}`);
  // Named for screen readers, the game out of their reach.
  const a11y = await page.evaluate(() => {
    const v = document.getElementById('ronda-share');
    return [v.getAttribute('role'), v.getAttribute('aria-modal'),
            document.getElementById(v.getAttribute('aria-labelledby')).textContent,
            document.getElementById('ronda-stage').inert];
  });
  assert.deepEqual(a11y, ['dialog', 'true', 'Pásalo', true]);
  const { violations } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), []);

  // Nothing reaches the game while the view is open: not a finger on the code or on the
  // score buttons where they lie under it, not the keys that press the circle or the back
  // button.
  await page.tap('#ronda-share-qr svg');
  await page.tap('#ronda-share-title');
  await page.touchscreen.tap(4, 4);
  assert.equal(await focusedId(page), 'ronda-share-close', 'a touch on the view keeps the focus');
  assert.equal(await shown(page), true);
  for (const key of ['Tab', 'Shift+Tab', 'Tab']) {
    await page.keyboard.press(key);
    assert.equal(await focusedId(page), 'ronda-share-close', `${key} stays in the view`);
  }
  await page.keyboard.press('Space');  // on the close button, it closes the view
  assert.equal(await shown(page), false, 'Space on the close button closes the view');
  await page.tap('#ronda-share-open');
  await page.waitForSelector('#ronda-share:not([hidden])');
  await page.keyboard.press('Escape');
  assert.equal(await shown(page), false, 'Esc closes the view');
  assert.equal(await focusedId(page), 'ronda-share-open', 'the focus is back on the banner');
  await page.waitForTimeout(1000);  // longer than the back button's delay
  const after = await state(page);
  assert.equal(kept(after), kept(before), 'the game is as it was');
  assert.equal((await page.evaluate(() => ronda.played())).length, sounds, 'no sound played');

  // Open again: a tap on the close button closes it, the code maker is not fetched twice.
  await page.tap('#ronda-share-open');
  await page.waitForSelector('#ronda-share:not([hidden]) #ronda-share-qr svg');
  await page.tap('#ronda-share-close');
  assert.equal(await shown(page), false);
  assert.equal(page.asked.filter((p) => p === '/qr.js').length, 1);
  // And the game still plays: the circle reveals the word.
  await tap(page, 'ocirculo');
  await until(page, 'revealed', (s) => s.mostrar === 1);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the offer in English, and the view by keyboard from the banner', async () => {
  const ctx = await site.browser.newContext({ ...phone, locale: 'en-US' });
  const page = await open(ctx);
  await toGame(page, 'oing');
  assert.equal(await text(page, '#ronda-share-offer'), 'Pass it on!');
  assert.equal(await page.getAttribute('#ronda-banner', 'aria-label'), 'Pass it on');
  await page.focus('#ronda-share-open');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#ronda-share:not([hidden])');
  assert.equal(await page.getAttribute('#ronda-share', 'lang'), 'en');
  assert.equal(await text(page, '#ronda-share-title'), 'Pass it on');
  assert.equal(await text(page, '#ronda-share-close'), 'Close');
  assert.deepEqual(await scanned(page, 'web-390x844-share-en.png'), [site.origin + '/']);
  const { violations } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => v.id), []);
  await page.keyboard.press('Enter');  // on the close button
  assert.equal(await shown(page), false);
  assert.equal(await focusedId(page), 'ronda-share-open');
  assert.equal((await state(page)).screen, 'temas');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// Upright, on its side and on a small phone: the whole view on the screen, the code large.
test('opened at #pass-it-on, as the desktop banner opens it, the view is up at once', async () => {
  for (const [w, h, least] of [[390, 844, 300], [360, 800, 280], [844, 390, 300]]) {
    const ctx = await site.browser.newContext({ ...phone, viewport: { width: w, height: h } });
    const page = await open(ctx, '/#pass-it-on');
    await page.waitForSelector('#ronda-share:not([hidden]) #ronda-share-qr svg');
    assert.equal(await page.evaluate(() => location.href), site.origin + '/', 'the hash is dropped');
    for (const sel of ['#ronda-share-qr svg', '#ronda-share-close', '#ronda-share-address',
                       '#ronda-share-title']) {
      const b = await page.locator(sel).boundingBox();
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= w && b.y + b.height <= h,
                `${w}x${h}: ${sel} on the screen: ${JSON.stringify(b)}`);
    }
    const qr = await page.locator('#ronda-share-qr svg').boundingBox();
    assert.ok(qr.width >= least && qr.height >= least, `${w}x${h}: the code is ${qr.width} px`);
    assert.deepEqual(await scanned(page, `web-${w}x${h}-share-opened.png`), [site.origin + '/']);
    await page.keyboard.press('Escape');
    assert.equal(await shown(page), false);
    assert.equal((await state(page)).screen, 'inicio');
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
});

test('with the network off, after one visit, the view still makes its code', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await open(ctx);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await ctx.setOffline(true);
  await page.reload();
  await started(page);
  await page.waitForSelector('#ronda-banner:not([hidden])');
  await page.tap('#ronda-share-open');
  assert.deepEqual(await scanned(page, 'web-390x844-share-offline.png'), [site.origin + '/']);
  assert.equal(await page.$eval('#ronda-share-qr', (e) => e.classList.contains('ronda-share-failed')),
               false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
