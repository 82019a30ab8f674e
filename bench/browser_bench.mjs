// The renderer main thread's share, per screen, of the browser app in headless Chromium at
// 390 x 844, device pixel ratio 3 (a common phone): Performance.getMetrics' TaskDuration over
// the wall time, measured on the start screen, the main menu, a play screen before the round
// (the hint arrow bobs), a running round and the rules panel. Each site given is measured in
// turn, RUNS times, in the same run, so their figures can be compared on a shared machine.
// Usage: node bench/browser_bench.mjs SITE_DIR... (env: RUNS=3, SECONDS=8, CHROMIUM)
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const sites = process.argv.slice(2);
if (!sites.length) {
  console.error('usage: node bench/browser_bench.mjs SITE_DIR...');
  process.exit(2);
}
const runs = Number(process.env.RUNS || 3);
const seconds = Number(process.env.SECONDS || 8);
const executablePath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'],
               { encoding: 'utf8' }).trim();

function serve(dir) {
  const p = spawn(process.execPath, [path.join(here, 'serve.mjs'), dir],
                  { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    p.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve({ origin: `http://127.0.0.1:${m[1]}`, stop: () => p.kill() });
    });
    p.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const stateOf = async (page) => JSON.parse(await page.evaluate(() => ronda.state()));
async function until(page, pred, what) {
  for (let k = 0; k < 300; k++) {
    if (pred(await stateOf(page))) return;
    await sleep(20);
  }
  throw new Error(`never reached: ${what}`);
}
async function tap(page, kind) {
  const p = await page.evaluate((kind) => {
    const o = JSON.parse(ronda.objects()).find((o) => o.kind === kind);
    if (!o) return null;
    const r = document.getElementById('ronda-canvas').getBoundingClientRect();
    const [w, h] = ronda.canvas();
    return { x: r.left + (o.x + o.w / 2) * r.width / w, y: r.top + (o.y + o.h / 2) * r.height / h };
  }, kind);
  if (!p) throw new Error(`${kind} is not on the screen`);
  await page.touchscreen.tap(p.x, p.y);
}
async function share(cdp) {
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = performance.now(), a = await task();
  await sleep(seconds * 1000);
  const b = await task(), t1 = performance.now();
  return 100 * (b - a) / ((t1 - t0) / 1000);
}

// One pass over the screens of one site: { screen: share in % }.
async function measure(browser, origin) {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 },
                                         deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                                         locale: 'en-US' });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.ronda && performance.getEntriesByName('ronda-first-frame').length);
  const out = {};
  await sleep(1000);
  out['start screen'] = await share(cdp);
  await tap(page, 'oing');
  await until(page, (s) => s.screen === 'menu2', 'main menu');
  await sleep(500);
  out['main menu'] = await share(cdp);
  await tap(page, 'obotonjugar');
  await until(page, (s) => s.screen === 'menu', 'game menu');
  await sleep(300);
  await tap(page, 'pictionary');
  await until(page, (s) => s.screen === 'temas' && s.objects.ocirculo === 1, 'play screen');
  await sleep(500);
  out['play screen before the round'] = await share(cdp);
  await tap(page, 'ocirculo');
  await until(page, (s) => s.mostrar === 1, 'round');
  await sleep(300);
  out['running round'] = await share(cdp);
  await tap(page, 'obotonjuego');
  await until(page, (s) => s.n === 0, 'rules panel');
  await sleep(500);
  out['rules panel'] = await share(cdp);
  await ctx.close();
  return out;
}

const browser = await chromium.launch({ executablePath,
                                        args: ['--disable-gpu', '--no-first-run', '--disable-sync'] });
const results = sites.map(() => []);
try {
  for (let r = 0; r < runs; r++) {
    for (let s = 0; s < sites.length; s++) {
      const server = await serve(sites[s]);
      try {
        results[s].push(await measure(browser, server.origin));
      } finally {
        server.stop();
      }
    }
  }
} finally {
  await browser.close();
}

const median = (xs) => { const v = [...xs].sort((a, b) => a - b); return v[Math.floor(v.length / 2)]; };
console.log(`renderer main thread, share of one core (TaskDuration over ${seconds} s), ` +
            `390x844 DPR 3, ${runs} runs: median [min..max]; x: as a multiple of the start screen`);
for (let s = 0; s < sites.length; s++) {
  console.log(`\n${sites[s]}`);
  for (const screen of Object.keys(results[s][0])) {
    const xs = results[s].map((r) => r[screen]);
    const ratios = results[s].map((r) => r[screen] / r['start screen']);
    console.log(`  ${screen.padEnd(30)} ${median(xs).toFixed(1).padStart(5)} % ` +
                `[${Math.min(...xs).toFixed(1)}..${Math.max(...xs).toFixed(1)}]   ` +
                `${median(ratios).toFixed(2)} x [${Math.min(...ratios).toFixed(2)}..` +
                `${Math.max(...ratios).toFixed(2)}]`);
  }
}
