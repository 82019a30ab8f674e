// Browser tests of the round's clock: a round keeps to the page's clock, even when the page
// gets no animation frame for seconds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { state, until } from './site.mjs';
import {
  serveApp, phone, browser, openApp, tap, played, chooseSpanish, openGame, roundTimeTo,
} from './phone.mjs';

serveApp();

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
