// The mirror for screen readers and keyboards, in the real browser: a round played with keys
// only and heard from the live region, held controls pressed from their buttons, the buttons
// lying over their controls, and an axe audit of every screen in both languages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import AxeBuilder from '@axe-core/playwright';
import { startSite, openApp, state, until } from './site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { if (site) await site.close(); });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true, locale: 'es-ES' };
const desk = { viewport: { width: 900, height: 1000 }, locale: 'en-US' };

const view = (page) => page.evaluate(() => ronda.access());
const played = async (page) => (await page.evaluate(() => ronda.played())).map((p) => p.sound);
const focused = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a && a.dataset.kind ? a.dataset.kind : a ? a.tagName.toLowerCase() : null;
});
const button = (kind) => `#ronda-access button[data-kind="${kind}"]`;

// Waits until the mirror shows `screen` drawn, with its controls.
async function mirrored(page, screen) {
  await until(page, screen, (s) => s.screen === screen);
  await page.waitForFunction(() => {
    const v = ronda.access();
    const objects = JSON.parse(ronda.objects());
    return v && v.items.some((i) => i.kind && objects.some((o) => o.kind === i.kind));
  });
  return view(page);
}

// Everything the live region gets, as it gets it.
async function listen(page) {
  await page.waitForSelector('#ronda-access [aria-live="polite"]', { state: 'attached' });
  await page.evaluate(() => {
    const live = document.querySelector('#ronda-access [aria-live="polite"]');
    window.heard = [];
    new MutationObserver((records) => {
      for (const r of records) for (const n of r.addedNodes) window.heard.push(n.textContent);
    }).observe(live, { childList: true, subtree: true });
  });
}
const heard = (page) => page.evaluate(() => window.heard.slice());
async function hear(page, line, timeout = 3000) {
  await page.waitForFunction((line) => window.heard.includes(line), line, { timeout });
}

// Tab until `kind` has the focus; the kinds passed on the way come back.
async function tabTo(page, kind, limit = 30) {
  const passed = [];
  for (let k = 0; k < limit; k++) {
    await page.keyboard.press('Tab');
    const f = await focused(page);
    passed.push(f);
    if (f === kind) return passed;
  }
  assert.fail(`Tab never reached ${kind}: ${passed.join(' ')}`);
}

async function tapKind(page, kind) {
  const b = await page.locator(button(kind)).boundingBox();
  assert.ok(b, `${kind} in the mirror`);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
}

test('keys only: a PASSWORD round, its five words and the count heard from the live region', async () => {
  const ctx = await site.browser.newContext(desk);
  const page = await openApp(ctx, site.origin);
  await mirrored(page, 'inicio');
  await listen(page);
  assert.equal(await page.getAttribute('#ronda-access [aria-live]', 'role'), 'status');

  assert.deepEqual(await tabTo(page, 'oing'), ['oesp', 'oing'], 'the two languages in order');
  // The platform's focus ring, not the game's picture.
  const ring = await page.$eval(button('oing'), (b) => {
    const s = getComputedStyle(b);
    return `${s.outlineStyle} ${s.outlineWidth}`;
  });
  assert.equal(ring, 'solid 3px');
  await page.keyboard.press('Enter');
  await until(page, 'English main menu', (s) => s.screen === 'menu2' && s.idioma === 2);
  await hear(page, 'Main menu');
  await mirrored(page, 'menu2');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal(await page.title(), 'Ronda — Main menu');

  // The round time down to 15 with "Less time", one step per Enter.
  await tabTo(page, 'obotonajustes');
  await page.keyboard.press('Enter');
  await mirrored(page, 'settings');
  await tabTo(page, 'oresta');
  for (const t of [45, 30, 15]) {
    await page.keyboard.press('Enter');
    await hear(page, `Round time: ${t} seconds`);
  }
  await page.keyboard.press('Escape');
  await mirrored(page, 'menu2');

  await tabTo(page, 'obotonjugar');
  await page.keyboard.press('Enter');
  await mirrored(page, 'menu');
  assert.deepEqual(await tabTo(page, 'password'), ['pictionary', 'definer', 'eight', 'password']);
  await page.keyboard.press('Enter');
  await mirrored(page, 'temas');
  await hear(page, 'PASSWORD');
  assert.ok(!(await page.evaluate(() => document.activeElement.closest('button'))),
            'a new screen starts with no control focused');

  // Nothing focused: Space is the circle.
  const from = (await heard(page)).length;
  await page.keyboard.press('Space');
  const s = await until(page, 'revealed', (s) => s.mostrar === 1);
  assert.equal(s.entries.length, 5);
  await hear(page, s.entries.join(', '));
  const counts = ['10 seconds left', '5 seconds left', "Time's up", 'Buzzer'];
  await hear(page, 'Buzzer', 20000);
  const lines = (await heard(page)).slice(from);
  assert.deepEqual(lines, [s.entries.join(', '), ...counts]);
  assert.deepEqual((await played(page)).slice(-2), ['muestrapalabra', 'fallo'],
                   'one press: the round ran to its end');
  assert.equal((await view(page)).items.find((i) => i.kind === 'ocirculo').name, 'Round over');

  await page.keyboard.press('Escape');
  await mirrored(page, 'menu2');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('held controls from their buttons: a language by Enter, the exit by a screen reader', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await mirrored(page, 'inicio');
  await page.focus(button('oesp'));
  await page.keyboard.press('Enter');
  await until(page, 'Spanish main menu', (s) => s.screen === 'menu2' && s.idioma === 1);
  assert.deepEqual(await played(page), ['clic'], 'the language acted once');

  // A finger on a mirror button is one touch on the control, not two.
  await mirrored(page, 'menu2');
  await tapKind(page, 'obotonjugar');
  await mirrored(page, 'menu');
  await tapKind(page, 'eight');
  await mirrored(page, 'reight');
  await tapKind(page, 'oe1mas');
  await until(page, 'one point', (s) => s.e[0] !== 0);
  await page.waitForTimeout(300);
  assert.equal((await state(page)).e[0], 1);
  // A screen reader's activation is a click with no pointer before it.
  await page.$eval(button('oe1menos'), (b) => b.click());
  await until(page, 'one point off', (s) => s.e[0] === 0);

  await tapKind(page, 'obotonvolver');
  await mirrored(page, 'menu2');
  await page.$eval(button('obotonsalir'), (b) => b.click());
  await page.waitForFunction(() => ronda.ended());
  assert.equal(await page.locator('#ronda-closing').isVisible(), true);
  assert.equal(await page.locator('#ronda-access').isVisible(), false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('each button lies over its control, at any window size; a pointer over controls', async () => {
  const ctx = await site.browser.newContext(desk);
  const page = await openApp(ctx, site.origin);
  await mirrored(page, 'inicio');
  await page.focus(button('oesp'));
  await page.keyboard.press('Enter');
  await mirrored(page, 'menu2');
  for (const size of [{ width: 900, height: 1000 }, { width: 500, height: 600 }]) {
    await page.setViewportSize(size);
    await page.waitForTimeout(150);
    const off = await page.evaluate(() => {
      const r = document.getElementById('ronda-canvas').getBoundingClientRect();
      const [W, H] = ronda.access().canvas;
      const worst = [];
      for (const o of JSON.parse(ronda.objects())) {
        const b = document.querySelector(`#ronda-access button[data-kind="${o.kind}"]`);
        if (!b) continue;
        const q = b.getBoundingClientRect();
        const want = [r.left + o.x * r.width / W, r.top + o.y * r.height / H,
                      o.w * r.width / W, o.h * r.height / H];
        worst.push(Math.max(...[q.left, q.top, q.width, q.height].map((v, i) => Math.abs(v - want[i]))));
      }
      return worst;
    });
    assert.equal(off.length, 5, 'five controls on the main menu');
    assert.ok(Math.max(...off) < 1, `buttons off their controls by ${Math.max(...off)} px`);
  }
  const cursor = (x, y) => page.evaluate(([x, y]) =>
    getComputedStyle(document.elementFromPoint(x, y)).cursor, [x, y]);
  const play = await page.locator(button('obotonjugar')).boundingBox();
  assert.equal(await cursor(play.x + play.width / 2, play.y + play.height / 2), 'pointer');
  const c = await page.locator('#ronda-canvas').boundingBox();
  assert.notEqual(await cursor(c.x + 4, c.y + c.height - 4), 'pointer', 'no control there');
  await ctx.close();
});

test('a touch that changes the screen before it lifts presses nothing on the new one', async () => {
  const ctx = await site.browser.newContext(phone);
  const page = await openApp(ctx, site.origin);
  await mirrored(page, 'inicio');
  await tapKind(page, 'oesp');
  await mirrored(page, 'menu2');
  const b = await page.locator(button('obotonjugar')).boundingBox();
  const at = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  const fire = (type) => page.evaluate(([type, at]) => {
    const el = document.elementFromPoint(at.x, at.y);
    const init = { bubbles: true, cancelable: true, clientX: at.x, clientY: at.y, pointerId: 9,
                   pointerType: 'touch', isPrimary: true };
    el.dispatchEvent(type === 'click' ? new MouseEvent('click', init) : new PointerEvent(type, init));
    return el.dataset.kind || el.tagName;
  }, [type, at]);
  assert.equal(await fire('pointerdown'), 'obotonjugar');
  await mirrored(page, 'menu');
  // The finger lifts over the game menu's control that now lies where the play button was.
  const under = await fire('pointerup');
  assert.ok(await page.locator(button(under)).count(), `a control of the game menu under the finger: ${under}`);
  await fire('click');
  await page.waitForTimeout(400);
  assert.equal((await state(page)).screen, 'menu', 'the lift pressed nothing');
  await ctx.close();
});

test('axe finds nothing on any screen in either language; the page may be zoomed', async () => {
  const viewport = await (async () => {
    const ctx = await site.browser.newContext(phone);
    const page = await openApp(ctx, site.origin);
    const v = await page.getAttribute('meta[name="viewport"]', 'content');
    await ctx.close();
    return v;
  })();
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);

  const audited = [];
  const audit = async (page, where) => {
    const { violations } = await new AxeBuilder({ page }).analyze();
    audited.push(where);
    assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`),
                     [], where);
  };
  for (const lang of ['oesp', 'oing']) {
    const ctx = await site.browser.newContext(phone);
    const page = await openApp(ctx, site.origin);
    await mirrored(page, 'inicio');
    if (lang === 'oesp') await audit(page, 'start');
    await tapKind(page, lang);
    await mirrored(page, 'menu2');
    await audit(page, `${lang} main menu`);
    await tapKind(page, 'obotonajustes');
    await mirrored(page, 'settings');
    await audit(page, `${lang} settings`);
    await tapKind(page, 'obotonvolver');
    for (const [game, screen] of [['pictionary', 'temas'], ['definer', 'temas'],
                                  ['eight', 'reight'], ['password', 'temas'],
                                  ['movies', 'rmovies']]) {
      await mirrored(page, 'menu2');
      await tapKind(page, 'obotonjugar');
      await mirrored(page, 'menu');
      if (game === 'pictionary') await audit(page, `${lang} game menu`);
      await tapKind(page, game);
      await mirrored(page, screen);
      await audit(page, `${lang} ${game}`);
      await tapKind(page, 'ocirculo');
      await until(page, 'revealed', (s) => s.mostrar === 1);
      await tapKind(page, 'obotonjuego');
      await until(page, 'rules', (s) => s.n === 0);
      await mirrored(page, screen);
      const heading = lang === 'oesp' ? 'REGLAS' : 'RULES';
      await page.waitForFunction((h) => [...document.querySelectorAll('#ronda-access p')]
        .some((p) => p.textContent.startsWith(h + '\n') && p.textContent.length > 150), heading);
      await audit(page, `${lang} ${game} revealed, rules`);
      await tapKind(page, 'obotonvolver');
    }
    await mirrored(page, 'menu2');
    await page.$eval(button('obotonsalir'), (b) => b.click());
    await page.waitForFunction(() => ronda.ended());
    await audit(page, `${lang} closing`);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
  console.log(`figure: axe audited ${audited.length} screens with no violation`);
});
