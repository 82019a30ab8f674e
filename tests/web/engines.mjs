// The three browser engines a phone may run Ronda in, behind one small page interface, so
// that the same scenarios (scenarios.mjs) drive each of them:
//   Chromium through Playwright, Firefox ESR through WebDriver BiDi (puppeteer-core), and
//   WebKitGTK, the engine of Safari, through webkit_driver.py (PyGObject, under Xvfb).
// A page (newPage(init, size): init runs first in every document; size: the viewport in CSS
// pixels): goto(url), reload(), js(body) (an async function body, its result as JSON),
// tap(x, y) (a touch where the engine can make one, else a real mouse click, at a point of
// the page in CSS pixels), shot(file) (a PNG of the viewport), close().
// Every page of an engine starts with a fresh profile: no storage, no service worker.
// A missing engine throws, so its test fails rather than passing unseen.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// The phone every engine plays: an iPhone's portrait viewport in CSS pixels.
export const viewport = { width: 390, height: 844 };

function onPath(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error(`none of ${names.join(', ')} on PATH; set ${setting} to its executable`);
}

const wrap = (body) => `(async () => { ${body} })()`;

export async function chromium() {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: onPath('CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome']),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  return {
    name: 'chromium',
    label: `Chromium ${browser.version()}`,
    version: browser.version(),
    async newPage(init, size = viewport) {
      const ctx = await browser.newContext({
        viewport: size, deviceScaleFactor: 3, hasTouch: true, isMobile: true, locale: 'es-ES',
        serviceWorkers: 'allow',
      });
      await ctx.addInitScript(init);
      const page = await ctx.newPage();
      return {
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        js: (body) => page.evaluate(wrap(body)),
        tap: (x, y) => page.touchscreen.tap(x, y),
        shot: (file) => page.screenshot({ path: file, scale: 'css' }),
        close: () => ctx.close(),
      };
    },
    close: () => browser.close(),
  };
}

export async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const executablePath = onPath('FIREFOX', ['firefox-esr', 'firefox']);
  const launch = () => puppeteer.launch({ browser: 'firefox', executablePath, headless: true });
  const probe = await launch();
  const version = (await probe.version()).replace(/^firefox\//, '');
  await probe.close();
  return {
    name: 'firefox',
    label: `Firefox ESR ${version}`,
    version,
    async newPage(init, size = viewport) {
      // A browser of its own per page: a fresh profile, so nothing stored carries over.
      const browser = await launch();
      const page = (await browser.pages())[0] || (await browser.newPage());
      await page.setViewport({ ...size, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.evaluateOnNewDocument(init);
      return {
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        js: (body) => page.evaluate(wrap(body)),
        tap: (x, y) => page.touchscreen.tap(x, y),
        shot: (file) => page.screenshot({ path: file }),
        close: () => browser.close(),
      };
    },
    close: async () => {},
  };
}

// One webkit_driver.py per page, each with its own window and data folder; commands go in on
// standard input, answers come back on file descriptor 3.
function webkitProcess(init, size = viewport) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ronda-wk-'));
  const initFile = path.join(dir, 'init.js');
  fs.writeFileSync(initFile, init);
  // Debian's PyGObject belongs to the system's Python, whichever python3 comes first on PATH.
  const python = process.env.RONDA_SYSTEM_PYTHON || '/usr/bin/python3';
  const child = spawn(python, [path.join(here, 'webkit_driver.py'), String(size.width),
                               String(size.height), initFile],
                      { stdio: ['pipe', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const waiting = [];
  let dead = null;
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    dead = new Error(`webkit_driver.py ended (${code ?? signal}): ${stderr.trim()}`);
    for (const w of waiting.splice(0)) w.reject(dead);
    fs.rmSync(dir, { recursive: true, force: true });
    resolve();
  }));
  readline.createInterface({ input: child.stdio[3] }).on('line', (line) => {
    const w = waiting.shift();
    const answer = JSON.parse(line);
    if (answer.ok) w.resolve(answer.value); else w.reject(new Error(answer.error));
  });
  const send = (cmd) => new Promise((resolve, reject) => {
    if (dead) return reject(dead);
    waiting.push({ resolve, reject });
    child.stdin.write(JSON.stringify(cmd) + '\n');
  });
  const close = async () => {
    if (!dead) {
      await send({ cmd: 'quit' }).catch(() => {});
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
  };
  return { send, close };
}

export async function webkit() {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display: run under Xvfb');
  const probe = webkitProcess('');
  const version = await probe.send({ cmd: 'version' });
  await probe.close();
  return {
    name: 'webkit',
    label: `WebKitGTK ${version}`,
    version,
    async newPage(init, size = viewport) {
      const p = webkitProcess(init, size);
      return {
        goto: (url) => p.send({ cmd: 'load', url }),
        reload: () => p.send({ cmd: 'reload' }),
        js: (body) => p.send({ cmd: 'js', body }),
        tap: (x, y) => p.send({ cmd: 'tap', x, y }),
        shot: (file) => p.send({ cmd: 'shot', path: path.resolve(file) }),
        close: p.close,
      };
    },
    close: async () => {},
  };
}
