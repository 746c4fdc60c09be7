// How the screen fits the window, and how little the page redraws: the
// screen at the largest size the window allows with the controls in view, in
// whole device pixels a glyph pixel where they fill the room and a fractional
// scale on whole-pixel cells otherwise; one present a banner frame; the sound
// off while no tone is queued.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { shareBrowser, untilLooking } from './harness.mjs';

let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

async function open(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready, null, { timeout: 30000 });
  await untilLooking(page);
  return { context, page };
}

const windows = [
  { width: 1280, height: 800, dpr: 1, share: 0.8 },
  { width: 1366, height: 768, dpr: 1, share: 0.8 },
  { width: 760, height: 520, dpr: 1, share: 0.8, whole: true },
  { width: 1920, height: 1080, dpr: 1, share: 0.8 },
  { width: 1280, height: 800, dpr: 2, share: 0.8 },
  { width: 390, height: 844, dpr: 3, share: 0.9, phone: true },
  { width: 844, height: 390, dpr: 3, share: 0.5, phone: true },
];
for (const w of windows) {
  test(`a ${w.width}x${w.height} window at ${w.dpr} device pixels a pixel: the screen fits, whole cells`, async () => {
    const { context, page } = await open({ viewport: { width: w.width, height: w.height },
      deviceScaleFactor: w.dpr, isMobile: !!w.phone, hasTouch: !!w.phone });
    const got = await page.evaluate(() => {
      const box = document.getElementById('screen-frame').getBoundingClientRect();
      const controls = [...document.querySelectorAll('#controls button')].map((b) => b.getBoundingClientRect());
      const rows = [...document.querySelectorAll('#screen canvas')];
      const se = document.scrollingElement;
      return { box: box.toJSON(), geometry: kelvara.geometry(),
        canvas: [rows[0].width, rows.reduce((h, r) => h + r.height, 0)],
        seamless: rows.every((r, i) => i === 0 || Math.abs(r.getBoundingClientRect().top - rows[i - 1].getBoundingClientRect().bottom) < 0.02),
        rowsOnPixels: rows.every((r, i) => {
          const b = r.getBoundingClientRect();
          return Math.abs(b.width * devicePixelRatio - r.width) <= 0.25 && Math.abs(b.height * devicePixelRatio - r.height) <= 0.25 &&
            Math.abs(b.top * devicePixelRatio - Math.round(b.top * devicePixelRatio)) <= 0.25;
        }),
        controlsIn: controls.every((r) => r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth),
        overlaps: controls.some((r) => r.top < box.bottom && r.bottom > box.top && r.left < box.right && r.right > box.left),
        scrolls: se.scrollWidth > innerWidth || se.scrollHeight > innerHeight };
    });
    const { box, geometry: g } = got;
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= w.width && box.bottom <= w.height, JSON.stringify(box));
    assert.ok(box.width >= w.share * w.width || box.height >= w.share * w.height,
      `${box.width}x${box.height} in ${w.width}x${w.height}`);
    assert.equal(got.scrolls, false, 'scrollbars');
    assert.equal(got.controlsIn, true, 'a control is out of the window');
    assert.equal(got.overlaps, false, 'a control covers the screen');
    // Every cell the same whole number of device pixels, the canvas one pixel
    // for each device pixel, on a device pixel (to the 1/64 px that layout
    // keeps).
    const near = (a, b) => Math.abs(a - b) <= 0.25;
    assert.deepEqual(got.canvas, [80 * g.cellW, 25 * g.cellH]);
    assert.equal(got.seamless, true, 'a gap between the screen\'s canvases');
    assert.equal(got.rowsOnPixels, true, 'a canvas of the screen is off the device pixels');
    assert.ok(near(box.width * w.dpr, got.canvas[0]) && near(box.height * w.dpr, got.canvas[1]), JSON.stringify(got));
    assert.ok(near(box.left * w.dpr, Math.round(box.left * w.dpr)), `left at ${box.left * w.dpr}`);
    assert.ok(near(box.top * w.dpr, Math.round(box.top * w.dpr)), `top at ${box.top * w.dpr}`);
    if (w.whole) assert.deepEqual([g.cellW, g.cellH, g.whole], [9, 16, true]);
    if (g.whole) assert.equal(g.cellW / 9, g.cellH / 16);
    await context.close();
  });
}

// The banner: each frame reaches the page once (not again at its delay), and
// redraws only the changed span of its own row.
test('a banner frame is one present, drawn over its own row only', async () => {
  const { context, page } = await open({ viewport: { width: 760, height: 520 } });
  await page.keyboard.press('Space'); await untilLooking(page);
  await page.keyboard.press('2');
  for (const text of ['0.000001', '1000', '']) {
    await untilLooking(page);
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => kelvara.screenText().includes('Calculated Results'));
  const counted = await page.evaluate(async () => {
    const rects = [];
    let top = 0;
    document.querySelectorAll('#screen canvas').forEach((canvas) => {
      const ctx = canvas.getContext('2d'), put = ctx.putImageData.bind(ctx), at = top;
      ctx.putImageData = (image, x, y, dx, dy, w, h) => { rects.push([dx, at + dy, w, h]); put(image, x, y, dx, dy, w, h); };
      top += canvas.height;
    });
    const presents = kelvara.presents;
    let frames = 0, last = kelvara.screenText();
    const start = performance.now();
    while (performance.now() - start < 1000) {
      await new Promise((ok) => setTimeout(ok, 5));
      const now = kelvara.screenText();
      if (now !== last) { frames++; last = now; }
    }
    return { frames, presents: kelvara.presents - presents, rects };
  });
  assert.ok(counted.frames >= 5, `${counted.frames} frames in a second`);
  assert.ok(Math.abs(counted.presents - counted.frames) <= 1, `${counted.presents} presents, ${counted.frames} frames`);
  assert.ok(counted.rects.length >= counted.frames, 'the frames drew nothing');
  for (const [x, y, w, h] of counted.rects) {
    assert.ok(y === 16 * 16 && h === 16 && w < 720, `a frame drew ${w}x${h} at ${x},${y}`);
  }
  await context.close();
});

// The audio context runs while a tone is queued and is suspended after it.
test('the sound is suspended when no tone is queued, and resumed for the next', async () => {
  const { context, page } = await open({ viewport: { width: 760, height: 520 } });
  assert.equal(await page.evaluate(() => kelvara.audioState()), 'none');
  for (const key of ['Space', '2']) { await page.keyboard.press(key); await untilLooking(page); }
  assert.equal(await page.evaluate(() => kelvara.audioState()), 'none', 'no tone, yet a sound context');
  for (const round of [1, 2]) {
    await page.keyboard.press('Control+KeyC');   // trapped: the warning once Enter is typed
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => kelvara.sounds.length >= 2 * n, round);
    await page.waitForFunction(() => kelvara.audioState() === 'running', null, { timeout: 2000 });
    await page.waitForFunction(() => kelvara.audioState() === 'suspended', null, { timeout: 3000 });
    await untilLooking(page);
  }
  await context.close();
});
