// A finger on the mirror's buttons (the layer over the canvas that access.js keeps for screen
// readers) is one touch for the canvas and nothing more, even when the touch changes the
// screen before it lifts and the browser's click after it lands on the new screen's control.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSite, openApp, state, until } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true, locale: 'es-ES' };

const clics = async (page) =>
  (await page.evaluate(() => ronda.played())).filter((p) => p.sound === 'clic').length;

test('a language held until the main menu shows, then lifted, presses nothing there', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await until(page, 'start screen', (s) => s.screen === 'inicio');
  const at = await page.evaluate(() => {
    const b = document.querySelector('#ronda-access button[data-kind="oesp"]').getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  const cdp = await ctx.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: at.x, y: at.y }]);
  await until(page, 'the main menu, the finger still down', (s) => s.screen === 'menu2');
  // The new screen's mirror is drawn: a control of it lies under the finger.
  await page.waitForFunction(({ x, y }) => {
    const el = document.elementFromPoint(x, y);
    return el && el.closest('button') && el.closest('button').dataset.kind !== 'oesp';
  }, at);
  await page.waitForTimeout(150);  // a finger held a while
  await touch('touchEnd', []);
  await page.waitForTimeout(400);
  assert.equal((await state(page)).screen, 'menu2', 'the lift pressed nothing');
  assert.equal(await clics(page), 1, 'one clic, the language\'s');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
