// Screenshots of the web app for docs/screenshots/: every screen in both languages on two
// phones, a tablet and a phone held on its side, in Debian's Chromium through Playwright.
//   node tests/web/screenshots.mjs [SITE_DIR] [OUT_DIR]   (after building build-web)
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.argv[2] || path.join(root, 'build-web/site');
const out = process.argv[3] || path.join(root, 'docs/screenshots');
fs.mkdirSync(out, { recursive: true });

const devices = [
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: '360x800', viewport: { width: 360, height: 800 }, deviceScaleFactor: 3 },
  { name: '768x1024', viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 },
  { name: '844x390', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 },
];

const chromiumPath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'],
               { encoding: 'utf8' }).trim();
const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                 '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
const origin = await new Promise((resolve) => {
  let text = '';
  server.stdout.on('data', (d) => {
    text += d;
    const m = text.match(/port (\d+)/);
    if (m) resolve(`http://127.0.0.1:${m[1]}`);
  });
});
const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-gpu'] });

const state = async (page) => JSON.parse(await page.evaluate(() => ronda.state()));
async function until(page, pred) {
  for (let k = 0; k < 200; k++) {
    if (pred(await state(page))) return;
    await page.waitForTimeout(20);
  }
  throw new Error('the app did not get there');
}
async function tap(page, kind) {
  const p = await page.evaluate((kind) => {
    const o = JSON.parse(ronda.objects()).find((o) => o.kind === kind);
    const r = document.getElementById('ronda-canvas').getBoundingClientRect();
    const [w, h] = ronda.canvas();
    return { x: r.left + (o.x + o.w / 2) * r.width / w, y: r.top + (o.y + o.h / 2) * r.height / h };
  }, kind);
  await page.touchscreen.tap(p.x, p.y);
}
const settled = (page) => page.waitForFunction(
  () => Object.values(ronda.images()).every((v) => v !== 'loading')).then(() => page.waitForTimeout(150));

for (const d of devices) {
  const ctx = await browser.newContext({ ...d, hasTouch: true, isMobile: d.name !== '768x1024' });
  const page = await ctx.newPage();
  const shot = async (name) => {
    await settled(page);
    // CSS pixels keep the folder small; the browser tests keep one at the device's pixels.
    await page.screenshot({ path: path.join(out, `web-${d.name}-${name}.png`), scale: 'css' });
  };
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.ronda && performance.getEntriesByName('ronda-first-frame').length);
  if (d.viewport.width > d.viewport.height) {  // on its side: the page asks to turn it
    await shot('turn');
    await ctx.close();
    continue;
  }
  await shot('start');
  for (const lang of ['es', 'en']) {
    if (lang === 'en') {  // a fresh start, on the language choice again
      await page.evaluate(() => ronda.forget());
      await page.reload();
      await page.waitForFunction(() => window.ronda && performance.getEntriesByName('ronda-first-frame').length);
    }
    await tap(page, lang === 'es' ? 'oesp' : 'oing');
    await until(page, (s) => s.screen === 'menu2');
    await shot(`menu2-${lang}`);
    await tap(page, 'obotonajustes');
    await until(page, (s) => s.screen === 'settings');
    await shot(`settings-${lang}`);
    await tap(page, 'obotonvolver');
    await until(page, (s) => s.screen === 'menu2');
    for (const game of ['pictionary', 'definer', 'password', 'eight', 'movies']) {
      await tap(page, 'obotonjugar');
      await until(page, (s) => s.screen === 'menu');
      if (game === 'pictionary') await shot(`menu-${lang}`);
      await tap(page, game);
      await until(page, (s) => s.n === 2 && s.objects.oe6menos === 1);
      await tap(page, 'ocirculo');
      await until(page, (s) => s.mostrar === 1);
      await shot(`${game}-${lang}`);
      if (game === 'password') {
        await tap(page, 'obotonjuego');
        await until(page, (s) => s.n === 0);
        await shot(`rules-${lang}`);
      }
      await tap(page, 'obotonvolver');
      await until(page, (s) => s.screen === 'menu2');
    }
  }
  await ctx.close();
}
await browser.close();
server.kill();
console.log(`screenshots in ${out}`);
