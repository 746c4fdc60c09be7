// The page as an installed app and when things go wrong: its manifest and
// icons, the offline copy a service worker keeps, reduced motion, and the one
// plain sentence it gives without JavaScript, without its program file or with
// a damaged one, and without WebAssembly.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import {
  openProgram,
  pageDir,
  screenCanvasInit,
  serve,
  shareBrowser,
  untilLooking,
} from './harness.mjs';

let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

// A copy of the built page with one file changed (or removed, for null).
function pageWith(file, content) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvara-page-'));
  fs.cpSync(pageDir, dir, { recursive: true });
  if (content === null) fs.rmSync(path.join(dir, file));
  else fs.writeFileSync(path.join(dir, file), content);
  return dir;
}

test('the manifest names the app, its icons and colours, and every file it names is there', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  const failed = [];
  page.on('response', (r) => { if (r.status() >= 400) failed.push(r.url()); });
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]').href;
    const manifest = await (await fetch(link)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const image = new Image();
      image.src = new URL(icon.src, link).href;
      await image.decode();
      icons.push({ src: icon.src, sizes: icon.sizes, width: image.naturalWidth, height: image.naturalHeight });
    }
    const favicons = [];
    for (const l of document.querySelectorAll('link[rel~=icon]')) favicons.push((await fetch(l.href)).status);
    return { manifest, icons, favicons };
  });
  const m = found.manifest;
  assert.equal(m.name, 'Kelvara');
  assert.equal(m.display, 'standalone');
  // The program's colours, from its palette.
  const palette = await page.evaluate(() => Array.from({ length: 16 },
    (_, i) => '#' + Module._kelvara_web_colour(i).toString(16).padStart(6, '0').toUpperCase()));
  assert.ok(palette.includes(m.theme_color) && palette.includes(m.background_color), JSON.stringify(m));
  for (const icon of found.icons) {
    if (icon.sizes !== 'any') assert.equal(`${icon.width}x${icon.height}`, icon.sizes, icon.src);
  }
  assert.ok(found.icons.some((i) => i.width >= 512));
  assert.deepEqual(found.favicons, [200, 200]);
  assert.deepEqual(failed, []);
  assert.deepEqual(errors, []);
  await page.close();
});

// Once the service worker is ready, the page starts again with its server gone.
test('the page starts again offline once the service worker is ready', async () => {
  const own = await serve();
  const context = await browser.newContext({ viewport: { width: 760, height: 520 } });
  const page = await context.newPage();
  await page.goto(own.url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready && kelvara.offlineReady, null, { timeout: 30000 });
  const cached = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('kelvara-')));
  assert.equal(cached.length, 1);
  own.server.close();
  own.server.closeAllConnections();
  await page.reload();
  await page.waitForFunction(() => window.kelvara && kelvara.ready, null, { timeout: 30000 });
  await untilLooking(page);
  assert.match(await page.evaluate(() => kelvara.screenText()), /KVR \(Kelvara\) v1\.01/);
  await page.keyboard.press('Space');
  await untilLooking(page);
  assert.match(await page.evaluate(() => kelvara.screenText()), /MAIN Selection Menu/);
  await context.close();
});

// The looks of the cursor's cell over half a second: its pixels, as text.
const cursorLooks = async (page) => {
  const seen = new Set();
  for (let i = 0; i < 8; i++) {
    seen.add(await page.evaluate(() => {
      const { row, col } = kelvara.cursor();
      return Array.from(screenCanvas().getContext('2d').getImageData((col - 1) * 9, (row - 1) * 16, 9, 16).data).join();
    }));
    await page.waitForTimeout(60);
  }
  return seen.size;
};

test('without reduced motion the cursor blinks', async () => {
  const { page } = await openProgram(browser, site.url);
  for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  assert.equal(await cursorLooks(page), 2, 'the cursor does not blink');
  await page.close();
});

// Under reduced motion the banner's row stands still (the program turns it
// all the while) and the cursor does not blink.
test('reduced motion keeps the banner row still and the cursor steady', async () => {
  const context = await browser.newContext({ viewport: { width: 760, height: 520 }, reducedMotion: 'reduce' });
  await context.addInitScript(screenCanvasInit);
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready);
  for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  assert.equal(await cursorLooks(page), 1, 'the cursor blinked');
  for (const text of ['0.000001', '1000', '']) {
    await untilLooking(page);
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => kelvara.screenText().includes('Calculated Results'));
  const rows = async () => page.evaluate(() => ({
    program: kelvara.screenText().split('\n')[16], shown: kelvara.shownText().split('\n')[16],
    pixels: Array.from(screenCanvas().getContext('2d')
      .getImageData(0, 16 * 16, 720, 16).data.filter((_, i) => i % 4 === 0)).join(''),
  }));
  const first = await rows();
  const seen = new Set([first.program]);
  for (let i = 0; i < 8; i++) {
    await page.waitForTimeout(120);
    const now = await rows();
    seen.add(now.program);
    assert.equal(now.shown, first.shown, 'the banner moved on the screen');
    assert.equal(now.pixels, first.pixels, 'the banner row was drawn again');
  }
  assert.ok(seen.size >= 3, 'the program\'s banner did not run');
  assert.match(first.shown, /Calculated Results/);
  await context.close();
});

test('without JavaScript the page says it needs it', async () => {
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(site.url);
  const visible = await page.locator('body').innerText();
  assert.match(visible, /JavaScript/);
  assert.doesNotMatch(visible, /Loading/);
  await context.close();
});

// Each failure: one sentence, nothing of emscripten's own.
const failures = [
  { what: 'kelvara.wasm missing', file: 'kelvara.wasm', content: null, says: /kelvara\.wasm, is missing/ },
  { what: 'kelvara.wasm damaged', file: 'kelvara.wasm', content: 'not a program', says: /kelvara\.wasm, is damaged/ },
  { what: 'no WebAssembly', init: () => { delete window.WebAssembly; }, says: /needs WebAssembly/ },
];
for (const f of failures) {
  test(`${f.what}: one plain sentence`, async () => {
    const dir = f.file ? pageWith(f.file, f.content) : null;
    const own = dir ? await serve(dir) : site;
    const context = await browser.newContext({ viewport: { width: 760, height: 520 } });
    if (f.init) await context.addInitScript(f.init);
    const page = await context.newPage();
    await page.goto(own.url);
    await page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 20000 });
    await page.waitForTimeout(300);  // anything else that would report it
    const text = await page.locator('#message').innerText();
    assert.match(text, f.says);
    assert.equal(text.split(/(?<=\.)\s+/).filter(Boolean).length, 1, `more than one sentence: ${text}`);
    assert.doesNotMatch(text, /ASSERTIONS|Aborted|abort/i);
    await context.close();
    if (dir) { own.server.close(); fs.rmSync(dir, { recursive: true, force: true }); }
  });
}
