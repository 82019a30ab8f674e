// The built site served on a free port of 127.0.0.1 by Python's http.server, the system's
// Chromium driven by Playwright, and the few helpers a test needs to read the app's state.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const build = process.env.RONDA_WEB_BUILD || path.join(root, 'build-web');
export const site = path.join(build, 'site');
// Where a test keeps what it makes (screenshots, logs): in a build tree, never in the sources.
// Under ctest, build/tests/web/out; by hand, build-web/test-output.
export const outDir = process.env.RONDA_TEST_OUT || path.join(build, 'test-output');

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH; set CHROMIUM to its executable');
}

export const browserArgs = ['--disable-gpu', '--disable-background-networking',
                            '--disable-component-update', '--disable-sync', '--no-first-run',
                            '--disable-quic'];

// The built site on a free port: { server, origin }. Given a list, the paths the server
// answered go into it, in order, from its log; otherwise the log is not read at all.
export async function serveSite(served) {
  assert.ok(fs.existsSync(path.join(site, 'sw.js')), `a built site in ${site}`);
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                   '--directory', site],
                       { stdio: ['ignore', 'pipe', served ? 'pipe' : 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}: ${out}`)));
  });
  if (served) {
    let log = '';
    server.stderr.on('data', (d) => {
      log += d;
      let nl;
      while ((nl = log.indexOf('\n')) >= 0) {
        const m = log.slice(0, nl).match(/"GET (\S+) HTTP\/[\d.]+" 200/);
        if (m) served.push(m[1]);
        log = log.slice(nl + 1);
      }
    });
  }
  return { server, origin };
}

// { origin, browser, close() }
export async function startSite() {
  const { server, origin } = await serveSite();
  const browser = await chromium.launch({ executablePath: findChromium(), args: browserArgs });
  return {
    origin,
    browser,
    close: async () => {
      await browser.close();
      server.kill();
    },
  };
}

// The app's first frame is painted (and window.ronda is there).
export const started = (page) => page.waitForFunction(
  () => window.ronda && performance.getEntriesByName('ronda-first-frame').length);

// A page of a fresh context on the start screen's first frame, its errors collected.
export async function openApp(ctx, origin) {
  const page = await ctx.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(origin + '/');
  await started(page);
  return page;
}

export const state = async (page) => JSON.parse(await page.evaluate(() => ronda.state()));

export async function until(page, what, pred, timeout = 3000) {
  const end = Date.now() + timeout;
  let s;
  for (;;) {
    s = await state(page);
    if (pred(s)) return s;
    if (Date.now() > end) {
      const { screen, n, mostrar, tiempo, timer } = s;
      assert.fail(`${what}: still ${JSON.stringify({ screen, n, mostrar, tiempo, timer })}`);
    }
    await page.waitForTimeout(20);
  }
}

// The page point at the centre of the named control, or null while it is not on the screen.
export async function centre(page, kind) {
  return page.evaluate((kind) => {
    const o = JSON.parse(ronda.objects()).find((o) => o.kind === kind);
    if (!o) return null;
    const r = document.getElementById('ronda-canvas').getBoundingClientRect();
    const [w, h] = ronda.canvas();
    return { x: r.left + (o.x + o.w / 2) * r.width / w, y: r.top + (o.y + o.h / 2) * r.height / h };
  }, kind);
}

// A finger's tap on the named control, once it is on the screen (waiting up to `wait` ms);
// the point it tapped.
export async function tap(page, kind, { wait = 0 } = {}) {
  let p = await centre(page, kind);
  for (const end = Date.now() + wait; !p && Date.now() < end;) {
    await page.waitForTimeout(50);
    p = await centre(page, kind);
  }
  assert.ok(p, `${kind} on the screen`);
  await page.touchscreen.tap(p.x, p.y);
  return p;
}
