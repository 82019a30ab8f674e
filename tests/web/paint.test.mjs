// The canvas keeps what it painted and repaints only what changed: after every animation frame,
// over screens that move (the bobbing hint arrow), add and remove items (a new screen, a count
// going down) and lay one over another (the rules panel), the canvas must equal, pixel for
// pixel, the same draw list painted whole into a second canvas; a still screen paints nothing,
// and the arrow's frames repaint a small part of the canvas.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSite, openApp, until, tap } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
                isMobile: true, locale: 'es-ES' };
const desk = { viewport: { width: 1100, height: 800 }, deviceScaleFactor: 1, hasTouch: true,
               locale: 'es-ES' };


// The check after each of `frames` animation frames; every one that could be made (none is
// while a full paint is due) must find no pixel apart.
async function checkFrames(page, what, frames) {
  let checked = 0;
  for (let k = 0; k < frames; k++) {
    const r = await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => done(ronda.paintCheck()))));
    if (!r) continue;
    checked++;
    assert.equal(r.differ, 0, `${what}, frame ${k}: ${r.differ} pixels of ${r.size} differ from ` +
                              `a full repaint, the first at ${r.first}`);
  }
  assert.ok(checked >= frames / 2, `${what}: ${checked} of ${frames} frames could be checked`);
}

// Every image of the screen arrived, so no full paint is pending for one.
const artReady = (page) => page.waitForFunction(() =>
  Object.values(ronda.images()).every((s) => s !== 'loading'));

for (const [name, options] of [['phone', phone], ['wide window', desk]]) {
  test(`every frame equals a full repaint (${name})`, async () => {
    const ctx = await site.browser.newContext(options);
    const page = await openApp(ctx, site.origin);
    await artReady(page);
    await checkFrames(page, 'start screen', 6);
    await tap(page, 'oesp');
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    await artReady(page);
    await checkFrames(page, 'main menu', 6);
    await tap(page, 'obotonjugar');
    await until(page, 'game menu', (s) => s.screen === 'menu');
    await artReady(page);
    await tap(page, 'pictionary');
    await until(page, 'play screen', (s) => s.screen === 'temas' && s.objects.ocirculo === 1);
    await artReady(page);
    await checkFrames(page, 'play screen, the arrow bobbing', 20);
    await tap(page, 'ocirculo');
    await until(page, 'round', (s) => s.mostrar === 1);
    await checkFrames(page, 'round running', 40);  // a count changes within
    await tap(page, 'obotonjuego');
    await until(page, 'rules', (s) => s.n === 0);
    await artReady(page);
    await checkFrames(page, 'rules panel over the screen', 6);
    await tap(page, 'obotonjuego');
    await until(page, 'scoreboard back', (s) => s.n !== 0);
    await checkFrames(page, 'panel gone', 6);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  });
}

test('a still screen paints nothing; the bobbing arrow repaints a small part', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await tap(page, 'oesp');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  await artReady(page);
  await page.waitForTimeout(300);
  const still0 = await page.evaluate(() => ronda.paintCount());
  await page.waitForTimeout(700);
  const still1 = await page.evaluate(() => ronda.paintCount());
  assert.equal(still1.paints, still0.paints, 'no paint on the still main menu');

  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, 'pictionary');
  await until(page, 'play screen', (s) => s.screen === 'temas' && s.objects.ocirculo === 1);
  await artReady(page);
  await page.waitForTimeout(300);
  const a = await page.evaluate(() => ronda.paintCount());
  await page.waitForTimeout(1000);
  const b = await page.evaluate(() => ronda.paintCount());
  const paints = b.paints - a.paints;
  assert.ok(paints >= 15, `the arrow moves on most frames (${paints} paints in a second)`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('ronda-canvas');
    return c.width * c.height;
  });
  const share = (b.pixels - a.pixels) / paints / canvas;
  assert.ok(share < 0.1, `each of the arrow's paints repaints ${(share * 100).toFixed(1)} % of ` +
                         'the canvas');
  await ctx.close();
});
