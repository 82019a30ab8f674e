// The page writes numbers without the C library's printf (the state, the screen reader's
// view, data.ini); what it writes must be printf's text to the character. Python's % formats
// are the C library's forms, correctly rounded with ties to even, and give the expected text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startSite, openApp } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

// Each double goes to Python as its 64 bits, so -0 stays -0.
function printf(cases) {
  const bits = (v) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, v);
    return view.getBigUint64(0).toString(16).padStart(16, '0');
  };
  const script = `
import json, struct, sys
out = []
for v, digits, fixed in json.load(sys.stdin):
    v = struct.unpack(">d", bytes.fromhex(v))[0]
    out.append(("%.*f" if fixed else "%.*g") % (digits, v))
print(json.dumps(out))`;
  const input = JSON.stringify(cases.map(([v, digits, fixed]) => [bits(v), digits, fixed]));
  return JSON.parse(execFileSync('python3', ['-c', script], { input }));
}

// A double from 64 random bits, skipping infinities and NaNs.
function randomDouble(next) {
  const view = new DataView(new ArrayBuffer(8));
  for (;;) {
    view.setUint32(0, next());
    view.setUint32(4, next());
    const v = view.getFloat64(0);
    if (Number.isFinite(v)) return v;
  }
}

test('numbers are written as printf writes them, ties to even included', async () => {
  let seed = 0x9e3779b9;
  const next = () => {  // xorshift32: the same cases every run
    seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5;
    return seed >>> 0;
  };
  const cases = [];
  const add = (v, digits, fixed) => cases.push([v, digits, fixed]);
  // Exact ties at the digit printed, where rounding half up and half to even differ.
  for (const v of [0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e15 + 0.5, 2 ** 52 + 0.5, 1.25, -0.625]) {
    for (let d = 0; d <= 3; d++) add(v, d, true);
    for (let d = 1; d <= 4; d++) add(v, d, false);
  }
  // Where %g changes form, rounds into the next power of ten, or has no digits to spare.
  for (const v of [0, -0, 1e-4, 9.9999e-5, 1e-5, 99999.5, 999999, 1e21, 1e22, 9.5, 0.95,
                   123456789, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                   0.1, 1 / 3, -12.5, 75, 360, 1440, 27.3]) {
    for (let d = 1; d <= 17; d++) add(v, d, false);
    for (const d of [0, 1, 2, 6, 17]) add(v, d, true);
  }
  add(5e-324, 330, true);  // the smallest double in full
  add(-1e-320, 325, true);
  // Floats of the picture (coordinates, sizes, times) and any double at all.
  for (let k = 0; k < 1500; k++) {
    const f = Math.fround((next() / 2 ** 32 - 0.25) * 2000);
    add(f, 1 + (k % 9), false);
    add(f, k % 8, true);
    const v = randomDouble(next);
    add(v, 1 + (k % 17), false);
    if (Math.abs(v) < 1e30) add(v, k % 20, true);
  }
  const want = printf(cases);
  const ctx = await site.browser.newContext();
  const page = await openApp(ctx, site.origin);
  const got = await page.evaluate((cases) =>
    cases.map(([v, digits, fixed]) => ronda.writeDecimal(v, digits, fixed)), cases);
  const wrong = cases.map((c, i) => [c, got[i], want[i]]).filter(([, g, w]) => g !== w);
  assert.deepEqual(wrong.slice(0, 5).map(([[v, d, f], g, w]) =>
    `${f ? '%.' + d + 'f' : '%.' + d + 'g'} of ${v}: ${g} (printf ${w})`), []);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
