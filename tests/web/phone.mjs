// What the app tests (app-*.test.mjs) share: the phone they emulate, the site served by Python's
// http.server on a free port of 127.0.0.1 with the paths it answered logged, Debian's Chromium
// through Playwright, and touches that go to controls by name at the boxes the app reports.
// State is read from the app itself (window.ronda.state(): the simulator's state line). Each
// test file is its own process, so serveApp() gives each its own server and browser.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { build, outDir, findChromium, browserArgs, serveSite, started, until, centre, tap }
  from './site.mjs';

export { centre, tap, started };

export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  hasTouch: true,
  isMobile: true,
  locale: 'es-ES',
  serviceWorkers: 'allow',
};

// Set by serveApp() before the first test of the file.
export let origin, browser;
export const served = [];  // request paths in the order the server answered them
let server, lanBrowser;

export function buildSetting(name) {
  const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  const m = cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
  assert.ok(m, `${name} in the build's cache`);
  return m[1];
}

// The site and the browser for the calling test file: started before its first test, stopped
// after its last.
export function serveApp() {
  before(async () => {
    fs.mkdirSync(outDir, { recursive: true });
    ({ server, origin } = await serveSite(served));
    browser = await chromium.launch({ executablePath: findChromium(), args: browserArgs });
  });

  after(async () => {
    if (lanBrowser) await lanBrowser.close();
    if (browser) await browser.close();
    if (server) server.kill();
  });
}

// A page of a fresh phone context, with the app's console lines collected.
export async function openApp(ctx) {
  const page = await ctx.newPage();
  page.console = [];
  page.errors = [];
  page.on('console', (m) => page.console.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(origin + '/');
  await started(page);
  return page;
}

// A phone on plain http over the LAN: a host name that is not this machine's own, so the
// page is not a secure context (no wake lock, no service worker).
export async function openOnLan(init) {
  if (!lanBrowser) {
    lanBrowser = await chromium.launch({
      executablePath: findChromium(),
      args: [...browserArgs, '--host-resolver-rules=MAP ronda.test 127.0.0.1',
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

// A mouse press held for `ms`: the desktop browser's way of touching.
export async function hold(page, kind, ms) {
  const p = await centre(page, kind);
  assert.ok(p, `${kind} on the screen`);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(ms);
  await page.mouse.up();
}

// What a test saw, kept with the build's test output. CSS-pixel screenshots keep them small;
// the start screen shows the device's pixels.
export const shot = (page, name, scale = 'css') =>
  page.screenshot({ path: path.join(outDir, name), scale });

export const texts = (s) => s.draw.filter((d) => 'text' in d).map((d) => d.text);
export const played = (page) => page.evaluate(() => ronda.played());

export async function chooseSpanish(page) {
  await tap(page, 'oesp');
  await until(page, 'main menu', (s) => s.screen === 'menu2' && s.idioma === 1);
}

export async function openGame(page, game) {
  await tap(page, 'obotonjugar');
  await until(page, 'game menu', (s) => s.screen === 'menu');
  await tap(page, game);
  return until(page, `${game} screen`, (s) => s.n === 2 && s.objects.oe6menos === 1);
}

export async function roundTimeTo(page, seconds) {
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
