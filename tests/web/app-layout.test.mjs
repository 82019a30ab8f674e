// Browser tests of the picture at arm's length: fill, type sizes, touch targets, the banner
// and contrast measured on the page, on two phones; a tablet, and a phone held on its side.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { state, until } from './site.mjs';
import {
  serveApp, phone, browser, started, openApp, tap, chooseSpanish,
} from './phone.mjs';

serveApp();

// --- the picture at arm's length, measured on the page ---

// Everything the layout rules look at, from the app's own draw list and boxes and from the
// canvas's pixels: the canvas's CSS box, the controls' boxes and each text's box, size and
// contrast, all in CSS pixels.
const measure = (page) => page.evaluate(() => {
  const s = JSON.parse(ronda.state());
  const el = document.getElementById('ronda-canvas');
  const r = el.getBoundingClientRect();
  const [W, H] = ronda.canvas();
  const k = r.width / W, dpr = el.width / r.width;
  const ctx = el.getContext('2d');
  const m = document.createElement('canvas').getContext('2d');
  const fonts = { font0: 'bold 26px sans-serif', font1: '14px sans-serif' };
  const css = (x0, y0, x1, y1) => ({ x0: r.left + x0 * k, y0: r.top + y0 * k, x1: r.left + x1 * k, y1: r.top + y1 * k });
  // Lines as the app breaks them: CR LF always, blanks greedily within the wrap width.
  const wrap = (text, width) => {
    const out = [];
    for (const hard of text.split(/\r?\n/)) {
      if (width === null) { out.push(hard); continue; }
      let cur = null;
      for (const word of hard.split(' ')) {
        if (cur === null) cur = word;
        else if (m.measureText(cur + ' ' + word).width <= width || word === '') cur += ' ' + word;
        else { out.push(cur); cur = word; }
      }
      out.push(cur);
    }
    if (text.endsWith('\n')) out.pop();
    return out;
  };
  const lum = ([R, G, B]) => {
    const c = [R, G, B].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };
  const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
  const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
  const passive = /^(extra|obj|orecuadrob$|oflecha)/;
  const controls = JSON.parse(ronda.objects())
    .filter((o) => o.visible && o.w > 0 && !passive.test(o.kind))
    .map((o) => ({ kind: o.kind, ...css(o.x, o.y, o.x + o.w, o.y + o.h) }));
  const texts = [];
  s.draw.forEach((d, i) => {
    if (!('text' in d)) return;
    m.font = fonts[d.font];
    const lines = wrap(d.text, d.wrap);
    const t = m.measureText('ÁÑgjy');
    const line = t.fontBoundingBoxAscent + t.fontBoundingBoxDescent;
    const widest = Math.max(...lines.map((l) => m.measureText(l).width));
    const x0 = d.align === 'center' ? d.x - widest / 2 : d.x;
    // The light copy under a two-colour text is part of the dark text's look, not a text.
    const copy = s.draw.slice(i + 1).some((n) => n.text === d.text && n.x === d.x + 1 && n.y === d.y + 1);
    // The canvas's own pixels under the text: what is behind it is their commonest colour, the
    // text the pixel nearest the colour it was drawn in.
    const px = ctx.getImageData(Math.round(x0 * k * dpr), Math.round(d.y * k * dpr),
                                Math.max(1, Math.round(widest * k * dpr)),
                                Math.max(1, Math.round(lines.length * line * k * dpr))).data;
    const want = hex(d.color), count = new Map();
    let best = null, bestD = Infinity;
    for (let p = 0; p < px.length; p += 4) {
      const c = [px[p], px[p + 1], px[p + 2]];
      const key = c.join();
      count.set(key, (count.get(key) || 0) + 1);
      const dist = Math.abs(c[0] - want[0]) + Math.abs(c[1] - want[1]) + Math.abs(c[2] - want[2]);
      if (dist < bestD) { bestD = dist; best = c; }
    }
    const back = [...count.entries()].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
    texts.push({ text: d.text.slice(0, 24), font: d.font, css: d.size * k, copy, drawn: bestD <= 24,
                 contrast: ratio(best, back), ...css(x0, d.y, x0 + widest, d.y + lines.length * line) });
  });
  const b = document.getElementById('ronda-banner').getBoundingClientRect();
  return { screen: s.screen, unit: k, canvas: { x: r.left, y: r.top, w: r.width, h: r.height },
           viewport: [innerWidth, innerHeight], controls, texts,
           banner: { x0: b.left, y0: b.top, x1: b.right, y1: b.bottom } };
});

const meets = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;

for (const viewport of [{ width: 390, height: 844 }, { width: 360, height: 800 }]) {
  test(`at arm's length on ${viewport.width}x${viewport.height}: fill, type, targets, the banner, contrast`, async () => {
    const ctx = await browser.newContext({ ...phone, viewport });
    const page = await openApp(ctx);
    await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v === 'ready'));
    const seen = [];
    const look = async (where) => {
      await page.waitForFunction(() => Object.values(ronda.images()).every((v) => v !== 'loading'));
      await page.waitForTimeout(100);  // the next animation frame paints what the state says
      seen.push({ where, ...(await measure(page)) });
    };
    for (const lang of ['oesp', 'oing']) {
      if (lang === 'oing') {  // a fresh start, on the language choice again
        await page.evaluate(() => ronda.forget());
        await page.reload();
        await started(page);
      }
      await look('start');
      await tap(page, lang);
      await until(page, 'main menu', (s) => s.screen === 'menu2');
      await look(`menu2 ${lang}`);
      await tap(page, 'obotonajustes');
      await until(page, 'settings', (s) => s.screen === 'settings');
      await look(`settings ${lang}`);
      await tap(page, 'obotonvolver');
      await until(page, 'main menu', (s) => s.screen === 'menu2');
      for (const g of ['password', 'movies']) {
        await tap(page, 'obotonjugar');
        await until(page, 'game menu', (s) => s.screen === 'menu');
        await look(`menu ${lang}`);
        await tap(page, g);
        await until(page, 'play screen', (s) => s.n === 2 && s.objects.oe6menos === 1);
        await look(`${g} hidden ${lang}`);
        await tap(page, 'ocirculo');
        await until(page, 'revealed', (s) => s.mostrar === 1);
        await look(`${g} shown ${lang}`);
        await tap(page, 'obotonjuego');
        await until(page, 'rules', (s) => s.n === 0);
        await look(`${g} rules ${lang}`);
        await tap(page, 'obotonvolver');
        await until(page, 'main menu', (s) => s.screen === 'menu2');
      }
    }
    let font0 = Infinity, font1 = Infinity, control = null, gap = null, lowest = null;
    for (const v of seen) {
      // The canvas fills the phone: bands of 8 CSS pixels at most on any side.
      const c = v.canvas;
      assert.ok(c.x <= 8 && c.y <= 8 && v.viewport[0] - (c.x + c.w) <= 8 &&
                v.viewport[1] - (c.y + c.h) <= 8, `${v.where}: canvas ${JSON.stringify(c)}`);
      for (const [i, a] of v.controls.entries()) {
        // 41 units, 44 CSS pixels on the 390-wide phone; 8 units apart.
        const w = a.x1 - a.x0, h = a.y1 - a.y0;
        assert.ok(w >= 41 * v.unit && h >= 41 * v.unit, `${v.where}: ${a.kind} is ${w} x ${h} CSS px`);
        if (viewport.width === 390) assert.ok(w >= 44 && h >= 44, `${v.where}: ${a.kind} ${w} x ${h}`);
        assert.ok(!meets(a, v.banner), `${v.where}: ${a.kind} under the banner`);
        if (!control || Math.min(w, h) < control.size) control = { size: Math.min(w, h), w, h, kind: a.kind };
        for (const b of v.controls.slice(i + 1)) {
          const g = Math.max(b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1);
          assert.ok(g >= 8 * v.unit - 0.01, `${v.where}: ${a.kind} and ${b.kind} ${g} CSS px apart`);
          if (!gap || g < gap.size) gap = { size: g, between: `${a.kind} and ${b.kind}` };
        }
      }
      for (const t of v.texts) {
        if (t.font === 'font0') font0 = Math.min(font0, t.css); else font1 = Math.min(font1, t.css);
        assert.ok(!meets(t, v.banner), `${v.where}: "${t.text}" under the banner`);
        if (t.copy) continue;
        assert.ok(t.drawn, `${v.where}: "${t.text}" not drawn in its colour`);
        // 4.5:1 for every text, 3:1 allowed for the large font; the count on the circle 4.5:1.
        const need = t.font === 'font1' || /^\d+$/.test(t.text) ? 4.5 : 3;
        assert.ok(t.contrast >= need, `${v.where}: "${t.text}" at ${t.contrast.toFixed(2)}:1`);
        if (!lowest || t.contrast < lowest.contrast) lowest = { ...t, where: v.where };
      }
    }
    if (viewport.width === 390) {
      assert.ok(font0 >= 28 && font1 >= 15, `font0 ${font0}, font1 ${font1} CSS px`);
    }
    console.log(`figure: ${viewport.width}x${viewport.height}: font0 ${font0.toFixed(1)} CSS px,` +
                ` font1 ${font1.toFixed(1)} CSS px; smallest control ${control.kind}` +
                ` ${control.w.toFixed(1)} x ${control.h.toFixed(1)} CSS px; smallest gap` +
                ` ${gap.size.toFixed(1)} CSS px (${gap.between}); lowest contrast` +
                ` ${lowest.contrast.toFixed(2)}:1 ("${lowest.text}", ${lowest.font}, ${lowest.where})`);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  });
}

test('a tablet gets the portrait picture centred on the app\'s paper; a phone on its side is asked to turn', async () => {
  const tablet = await browser.newContext({ ...phone, viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 });
  let page = await openApp(tablet);
  let v = await measure(page);
  assert.deepEqual([v.canvas.w, v.canvas.h], [576, 1024]);
  assert.equal(v.canvas.x, 96);
  const sides = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(sides, 'rgb(253, 246, 227)', 'the sides are the paper the canvas is drawn on');
  assert.deepEqual((await state(page)).canvas, [360, 640]);
  await tablet.close();

  const side = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
  page = await openApp(side);
  assert.equal(await page.locator('#ronda-turn').isVisible(), true);
  assert.match(await page.locator('#ronda-turn').textContent(), /Gira el teléfono.*Turn your phone upright/);
  // Beside the picture, which stays whole and in play.
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('ronda-stage')).visibility), 'visible');
  assert.ok(await page.evaluate(() => document.getElementById('ronda-turn').getBoundingClientRect().right <=
                                      document.getElementById('ronda-canvas').getBoundingClientRect().left));
  // Turned upright again, the same run carries on, laid out for the tall screen.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => ronda.canvas()[1] === 779);
  assert.equal(await page.locator('#ronda-turn').isVisible(), false);
  await chooseSpanish(page);
  const s = await state(page);
  assert.deepEqual(s.canvas, [360, 779]);
  assert.deepEqual(page.errors, []);
  await side.close();
});
