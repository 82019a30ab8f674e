// The browser's store when things go wrong: a damaged item is kept aside and saving goes on,
// and the start page by its file name works offline too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSite, openApp, started, state, until, tap } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true, locale: 'es-ES', serviceWorkers: 'allow' };
const texts = (s) => s.draw.filter((d) => 'text' in d).map((d) => d.text);


async function listen(ctx) {
  const page = await openApp(ctx, site.origin);
  page.console = [];
  page.on('console', (m) => page.console.push(m.text()));
  return page;
}

const decoded = (item) => Buffer.from(item.slice(4), 'base64').toString('latin1');

// An item that cannot be decoded used to block saving for good, said on the console only.
test('a damaged stored item is kept aside, said, and the round time stored afresh', async () => {
  const cases = [
    { name: 'not base64', damaged: 'b64:@@not base64@@', before: {} },
    { name: 'with an earlier one kept aside', damaged: 'b64:%%',
      before: { 'ronda:data.ini.damaged': 'b64:@@older@@' }, aside: 'ronda:data.ini.damaged-2' },
  ];
  for (const c of cases) {
    const ctx = await site.browser.newContext(phone);
    const page = await listen(ctx);
    await page.evaluate(({ damaged, before }) => {
      localStorage.clear();
      for (const [k, v] of Object.entries(before)) localStorage.setItem(k, v);
      localStorage.setItem('ronda:data.ini', damaged);
    }, c);
    await page.reload();
    await started(page);
    await tap(page, 'oesp');
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    await tap(page, 'obotonajustes');
    await until(page, 'settings shows 60', (s) => s.screen === 'settings' && texts(s).includes('60'));
    await tap(page, 'osuma');
    await until(page, 'the step', (s) => texts(s).includes('75'));
    const items = await page.evaluate(() => Object.fromEntries(
      Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
    const aside = c.aside || 'ronda:data.ini.damaged';
    assert.equal(items[aside], c.damaged, `${c.name}: the damaged bytes kept aside`);
    for (const [k, v] of Object.entries(c.before)) assert.equal(items[k], v, `${c.name}: ${k} kept`);
    assert.match(decoded(items['ronda:data.ini']), /^\[Datos\]\ntiempo = 75\n$/, c.name);
    const said = page.console.filter((l) => l.startsWith('Ronda: '));
    assert.equal(said.length, 1, said.join('\n'));
    assert.match(said[0], /damaged; it is kept aside as "ronda:data\.ini\.damaged/, said[0]);
    // It sticks: a new start shows the stored value and says nothing more.
    page.console.length = 0;
    await page.evaluate(() => ronda.forget());  // a fresh start, on the language choice
    await page.reload();
    await started(page);
    await tap(page, 'oesp');
    await until(page, 'main menu', (s) => s.screen === 'menu2');
    await tap(page, 'obotonajustes');
    await until(page, 'settings shows 75', (s) => s.screen === 'settings' && texts(s).includes('75'));
    assert.deepEqual(page.console.filter((l) => l.startsWith('Ronda: ')), []);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
});

// A browser that refuses to keep even the copy aside leaves the damaged item as it is.
test('a damaged item the browser will not move stays as it is', async () => {
  const ctx = await site.browser.newContext(phone);
  await ctx.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function(k, v) {
      if (k.includes('.damaged')) throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, k, v);
    };
  });
  const page = await listen(ctx);
  await page.evaluate(() => localStorage.setItem('ronda:data.ini', 'b64:@@not base64@@'));
  await page.reload();
  await started(page);
  await tap(page, 'oesp');
  await until(page, 'main menu', (s) => s.screen === 'menu2');
  await tap(page, 'obotonajustes');
  await until(page, 'settings', (s) => s.screen === 'settings');
  await tap(page, 'osuma');
  await until(page, 'the step, kept in memory', (s) => texts(s).includes('75'));
  assert.equal(await page.evaluate(() => localStorage.getItem('ronda:data.ini')),
               'b64:@@not base64@@');
  assert.ok(page.console.some((l) => /cannot read .*data\.ini.*: what the browser holds for it is damaged/.test(l)),
            page.console.join('\n'));
  await ctx.close();
});

test('offline, the start page answers by its file name too', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await ctx.setOffline(true);
  for (const url of ['/index.html', '/', '/index.html?from=home']) {
    const res = await page.goto(site.origin + url);
    assert.ok(res.fromServiceWorker(), url);
    await started(page);
    assert.equal((await state(page)).screen, 'inicio', url);
  }
  await assert.rejects(page.goto(site.origin + '/other.html'), 'another page is not Ronda');
  await ctx.close();
});
