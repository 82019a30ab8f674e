// Browser tests of what the web app keeps: the round time in localStorage, its bytes, a
// browser without storage; the installable app and its offline start from the service worker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { site, state, until } from './site.mjs';
import {
  serveApp, phone, origin, browser, served, started, openApp, tap, hold, shot, texts,
  chooseSpanish, openGame, roundTimeTo,
} from './phone.mjs';

serveApp();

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
  // The run goes on after the reload, on the main menu in its language.
  assert.deepEqual([(await state(page)).screen, (await state(page)).idioma], ['menu2', 1]);
  s = await openGame(page, 'movies');
  assert.equal(s.tiempo, 45);
  assert.deepEqual(page.errors, []);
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
    // A fresh start each time: the run is not kept.
    await page.evaluate((v) => { localStorage.setItem('ronda:data.ini', v); ronda.forget(); },
                        c.stored);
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
    // A fresh start each time: the run is not kept.
    await page.evaluate((v) => {
      localStorage.setItem('ronda:data.ini', `[Datos]\ntiempo = ${v}\n`);
      ronda.forget();
    }, written);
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
  // And, once, that a reload will not find the run either.
  assert.equal(said.filter((l) => /keep the scores/.test(l)).length, 1, said.join('\n'));
  assert.equal(said.length, 3, said.join('\n'));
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
