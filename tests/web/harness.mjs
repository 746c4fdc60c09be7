// What the browser tests share: a static server for the built page, Debian's
// (or the PATH's) Chromium driven by playwright-core, and a player that types a
// scenario script's keys into the page and compares what the page shows with
// the native runner's recorded output of the same script.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, afterEach, before, beforeEach } from 'node:test';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.KELVARA_PAGE_DIR || path.join(repo, 'build-web/web');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.ttf': 'font/ttf', '.txt': 'text/plain', '.md': 'text/plain',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

export async function serve(root = pageDir) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, url === '/' ? 'index.html' : url);
    if (!file.startsWith(root)) { response.writeHead(403); response.end(); return; }
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The browser on PATH (or KELVARA_CHROMIUM); never one downloaded.
export function chromiumPath() {
  if (process.env.KELVARA_CHROMIUM) return process.env.KELVARA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set KELVARA_CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Put into a page before it loads: screenCanvas() gives the screen's pixels
// as one canvas, its row canvases drawn one under another as they show.
export function screenCanvasInit() {
  window.screenCanvas = () => {
    const rows = [...document.querySelectorAll('#screen canvas')];
    const whole = document.createElement('canvas');
    whole.width = rows[0].width;
    whole.height = rows.reduce((height, row) => height + row.height, 0);
    const g = whole.getContext('2d');
    let y = 0;
    for (const row of rows) { g.drawImage(row, 0, y); y += row.height; }
    return whole;
  };
}

// A new page at the program's first screen; the page's load-to-title time in ms.
export async function openProgram(browser, url) {
  const page = await browser.newPage({ viewport: { width: 760, height: 520 } });
  await page.addInitScript(screenCanvasInit);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.kelvara && window.kelvara.ready, null, { timeout: 30000 });
  return { page, errors, loadMs: Date.now() - start };
}

// Waits until the program looks for a key with none waiting: every key typed
// so far has been taken.
export async function untilLooking(page) {
  await page.waitForFunction(
    () => kelvara.ended !== null || kelvara.looks > kelvara.looksAtPress, null, { timeout: 20000 });
}

// A keydown made in the page, with any modifiers a KeyboardEvent can carry
// (Num Lock and Caps Lock too, which the test keyboard cannot set): whether the
// page kept the browser from acting on it.
export async function dispatchKey(page, init) {
  return page.evaluate((eventInit) => {
    const event = new KeyboardEvent('keydown', { ...eventInit, bubbles: true, cancelable: true });
    document.activeElement.dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
}

// Counts the page's presses to the program from now on (each call of
// kelvara_web_press, key or not): window.pressesToProgram.
export async function countPresses(page) {
  await page.evaluate(() => {
    const press = Module._kelvara_web_press;
    window.pressesToProgram = 0;
    Module._kelvara_web_press = (...args) => {
      window.pressesToProgram++;
      return press(...args);
    };
  });
}

const named = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Space: 'Space',
  Insert: 'Insert', Delete: 'Delete', Home: 'Home', End: 'End', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', PageUp: 'PageUp', PageDown: 'PageDown',
  CtrlLeft: 'Control+ArrowLeft', CtrlRight: 'Control+ArrowRight', CtrlEnd: 'Control+End',
};
function browserKey(name) {
  if (named[name]) return named[name];
  if (/^F([1-9]|1[0-2])$/.test(name)) return name;
  let m = /^Ctrl\+([A-Z])$/.exec(name);
  if (m) return `Control+Key${m[1]}`;
  m = /^Alt\+([A-Z])$/.exec(name);
  if (m) return `Alt+Key${m[1]}`;
  throw new Error(`no browser key for ${name}`);
}

// The float's shortest text, as the native runner prints tone lengths.
function floatText(value) {
  for (let digits = 1; digits <= 9; digits++) {
    const text = String(Number(value.toPrecision(digits)));
    if (Math.fround(Number(text)) === Math.fround(value)) return text;
  }
  return String(value);
}

// A line that differs only inside a scrolling banner: some span of it holds
// the same text turned round.
function bannerTurned(expected, actual) {
  if (expected.length !== actual.length) return false;
  let first = 0, last = expected.length - 1;
  while (expected[first] === actual[first]) first++;
  while (expected[last] === actual[last]) last--;
  for (let a = first; a >= 0; a--) {
    for (let b = last + 1; b <= expected.length; b++) {
      const e = expected.slice(a, b), t = actual.slice(a, b);
      if (b - a >= 8 && (e + e).includes(t) && e.trim() !== '') return true;
    }
  }
  return false;
}

// Types a script's key: a character ({ type }) or a named key ({ name, press }).
async function typeOnKeyboard(page, key) {
  if (key.type !== undefined) await page.keyboard.type(key.type);
  else await page.keyboard.press(key.press);
}

// Taps a script's key on the page's on-screen keyboard: the button named as
// the script names the key (a character is its own name), switching to the
// keyboard's layer that has it.
export async function tapOnScreen(page, key) {
  const name = key.type !== undefined ? (key.type === ' ' ? 'Space' : key.type) : key.name;
  const button = page.locator('#keyboard').getByRole('button', { name, exact: true });
  if (await button.count() === 0) {
    for (const layer of ['Numbers', 'Letters', 'Function and cursor keys']) {
      await page.locator('#keyboard').getByRole('button', { name: layer, exact: true }).tap();
      if (await button.count() > 0) break;
    }
  }
  await button.first().tap();
}

// Plays NAME.script in the page and compares each report with NAME.expected.
// Returns a list of differences (empty when the page showed what the native
// runner did). `deliver` types each key (the keyboard's by default).
export async function playScript(page, scriptPath, deliver = typeOnKeyboard) {
  const lines = fs.readFileSync(scriptPath, 'utf8').split('\n');
  const expected = fs.readFileSync(scriptPath.replace(/\.script$/, '.expected'), 'utf8').split('\n');
  let at = 0;
  const problems = [];
  const take = (n) => { const part = expected.slice(at, at + n); at += n; return part; };
  for (const raw of lines) {
    const line = raw.replace(/\r$/, '');
    if (line === '' || line.startsWith('#')) continue;
    const space = line.indexOf(' ');
    const word = space < 0 ? line : line.slice(0, space);
    const rest = space < 0 ? '' : line.slice(space + 1);
    const ended = await page.evaluate(() => kelvara.ended !== null);
    if (word === 'text' || word === 'key') {
      const keys = word === 'text' ? [...rest].map((ch) => ({ type: ch })) :
        rest.split(/\s+/).filter(Boolean).map((name) => ({ name, press: browserKey(name) }));
      for (const key of keys) {
        if (await page.evaluate(() => kelvara.ended !== null)) break;
        await untilLooking(page);
        await deliver(page, key);
      }
    } else if (word === 'wait') {
      if (!ended) await page.waitForTimeout(Number(rest) * 1000);
    } else {
      await untilLooking(page);
      const shown = await page.evaluate(() => ({
        text: kelvara.screenText().split('\n'), attrs: kelvara.attrs(), cursor: kelvara.cursor(),
        sounds: kelvara.sounds,
      }));
      if (word === 'dump') {
        const want = take(25), turned = new Set();
        want.forEach((w, r) => {
          if (w === shown.text[r]) return;
          if (bannerTurned(w, shown.text[r])) { turned.add(r); return; }
          problems.push(`${path.basename(scriptPath)} row ${r + 1}:\n  native: ${w}\n  page:   ${shown.text[r]}`);
        });
        if (rest === 'attrs') {
          const hex = (v) => v.toString(16).toUpperCase().padStart(2, '0');
          take(25).forEach((w, r) => {
            const got = shown.attrs.slice(r * 80, r * 80 + 80).map(hex).join('');
            if (!turned.has(r) && got !== w) problems.push(`attributes of row ${r + 1} differ:\n  ${w}\n  ${got}`);
          });
        }
      } else if (word === 'cursor') {
        const want = take(1)[0], got = `cursor ${shown.cursor.row} ${shown.cursor.col}`;
        if (want !== got) problems.push(`${path.basename(scriptPath)}: native ${want}, page ${got}`);
      } else if (word === 'sounds') {
        const got = shown.sounds.map((s) => (s.kind === 'beep' ? 'beep' : `tone ${s.frequency} ${floatText(s.ticks)}`));
        const want = take(got.length);
        if (want.join('\n') !== got.join('\n')) problems.push(`sounds: native ${want}, page ${got}`);
      }
    }
  }
  // The end: the native runner's exit status, or 0 when the script ran out
  // before the program ended.
  const status = await page.evaluate(() => kelvara.ended);
  const wantExit = expected[at];
  const gotExit = `exit ${status === null ? 0 : status}`;
  if (wantExit !== gotExit) problems.push(`native "${wantExit}", page "${gotExit}" (report ${at + 1})`);
  return problems;
}

// Every uncaught error of a page the shared browser opens (through newPage or
// a context of newContext), in the order thrown.
function collectPageErrors(browser) {
  const errors = [];
  const watched = new WeakSet();
  const watch = (context) => {
    if (watched.has(context)) return;
    watched.add(context);
    context.on('weberror', (webError) => {
      const error = webError.error();
      errors.push(`${webError.page()?.url() ?? 'a page'}: ${error.stack || error}`);
    });
  };
  const { newContext, newPage } = browser;
  browser.newContext = async (...args) => {
    const context = await newContext.apply(browser, args);
    watch(context);
    return context;
  };
  browser.newPage = async (...args) => {
    const page = await newPage.apply(browser, args);
    watch(page.context());
    return page;
  };
  return errors;
}

// One browser and one server of the built page for the tests of a file:
// `take(browser, site)` gets them before the first test; both go after the last.
// A test during which a page of that browser threw an uncaught error fails.
export function shareBrowser(take) {
  let browser, site, pageErrors = [];
  before(async () => {
    site = await serve();
    browser = await launch();
    pageErrors = collectPageErrors(browser);
    take(browser, site);
  });
  beforeEach(() => { pageErrors.length = 0; });
  afterEach(() => {
    const thrown = pageErrors.splice(0);
    if (thrown.length) throw new Error(`uncaught page errors:\n${thrown.join('\n')}`);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });
}
