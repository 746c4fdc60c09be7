// The page in headless Chromium: the program's screens, colours, keys, tones,
// end and idle behaviour, compared with the native runner where it has a say.
// Run from tests/web after `npm ci`: node --test (KELVARA_PAGE_DIR names the
// built page, build-web/web by default; KELVARA_SCREENSHOTS a folder for the
// README's pictures).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  countPresses,
  dispatchKey,
  openProgram,
  playScript,
  repo,
  serve,
  shareBrowser,
  untilLooking,
} from './harness.mjs';

let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

const shots = process.env.KELVARA_SCREENSHOTS;
async function screenshot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.locator('#screen-frame').screenshot({ path: path.join(shots, name) });
}

test('the title screen renders, in the font and the palette', async () => {
  const { page, errors, loadMs } = await openProgram(browser, site.url);
  console.log(`load to title: ${loadMs} ms`);
  await untilLooking(page);
  const text = await page.evaluate(() => kelvara.screenText());
  assert.match(text, /KVR \(Kelvara\) v1\.01/);
  assert.match(text, /QUENBRY ENTERPRISES/);
  // Drawn at 720x400, and a glyph has ink: the K of the version line (row 14,
  // column 21, light cyan on 9, which shows as blue) has pixels of both colours.
  const ink = await page.evaluate(() => {
    const canvas = screenCanvas();
    const d = canvas.getContext('2d').getImageData(20 * 9, 13 * 16, 9, 16).data;
    const count = { fg: 0, bg: 0 };
    for (let i = 0; i < d.length; i += 4) {
      const rgb = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      if (rgb === 0x55FFFF) count.fg++;
      if (rgb === 0x0000AA) count.bg++;
    }
    return { width: canvas.width, ...count };
  });
  assert.equal(ink.width, 720);
  assert.ok(ink.fg > 0 && ink.bg > 0, `the K's cell: ${JSON.stringify(ink)}`);
  await screenshot(page, 'title.png');
  assert.deepEqual(errors, []);
  await page.close();
});

// One script per topic, and the main menu and exit: the page shows what the
// native runner recorded for the same keys.
const scripts = [
  'shell/main_menu', 'dc/series_three_values', 'dc/parallel_examples',
  'reactance/capacitive_reactance', 'reactance/inductive_reactance',
  'reactance/resonant_frequency', 'timeconstant/rc_charging', 'reference/thevenin_page',
  'reference/ctrl_c_entry', 'polar/c2p_quadrants', 'bases/screen_and_answers',
];
// The README's pictures: each script's last screen.
const shotsOf = { 'shell/main_menu': 'main_menu.png', 'dc/series_three_values': 'series_solved.png',
  'reference/thevenin_page': 'formula_page.png' };
// Each in a page of its own, several at once.
describe('scenarios', { concurrency: 4 }, () => {
  for (const name of scripts) {
    test(`scenario ${name} gives the native screens`, async () => {
      const { page, errors } = await openProgram(browser, site.url);
      const problems = await playScript(page, path.join(repo, 'tests/scenarios', `${name}.script`));
      if (shotsOf[name]) await screenshot(page, shotsOf[name]);
      assert.deepEqual(problems, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

// The PC's colours, read back from the canvas: the title's blue box, its
// cyan frame, the magenta logo box and its yellow blocks.
test('cells are drawn in the PC palette', async () => {
  const { page } = await openProgram(browser, site.url);
  await untilLooking(page);
  const at = async (row, col, dx, dy) => page.evaluate(([r, c, x, y]) => {
    const ctx = screenCanvas().getContext('2d');
    const d = ctx.getImageData((c - 1) * 9 + x, (r - 1) * 16 + y, 1, 1).data;
    return '#' + [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  }, [row, col, dx, dy]);
  const attrs = await page.evaluate(() => kelvara.attrs());
  // Background of a blank cell and the colour of a full block glyph.
  const blankBlue = await at(14, 10, 4, 8);
  assert.equal(attrs[13 * 80 + 9] >> 4 & 7, 1);
  assert.equal(blankBlue, '#0000AA');
  const text = (await page.evaluate(() => kelvara.screenText())).split('\n');
  const logoCol = text[4].indexOf('\u2584') + 1;  // a lower half block of the logo
  assert.ok(logoCol > 0);
  assert.equal(await at(5, logoCol, 4, 14), '#FFFF55');   // the glyph's ink: yellow
  assert.equal(await at(5, logoCol, 4, 2), '#AA00AA');    // above the half: magenta
  assert.equal(await at(6, 45, 4, 8), '#00AAAA');         // the address box: cyan
  await page.close();
});

// Every pixel of a screen in the colours of its cell's attribute, as the
// program's palette gives them (read from the build, not from the page): the
// background everywhere but in a full block, the foreground wherever a glyph
// has ink and does not blink.
test('every cell is drawn in its attribute\'s colours from the program\'s palette', async () => {
  const { page } = await openProgram(browser, site.url);
  for (const [screen, key] of [['the title', null], ['the main menu', 'Space']]) {
    if (key) await page.keyboard.press(key);
    await untilLooking(page);
    const result = await page.evaluate(() => {
      // Called directly: ccall answers with a promise while the program waits.
      const palette = Array.from({ length: 16 }, (_, i) => Module._kelvara_web_colour(i));
      const d = screenCanvas().getContext('2d').getImageData(0, 0, 720, 400).data;
      const codes = kelvara.screenText().split('\n').flatMap((line) => [...line]);
      const attrs = kelvara.attrs();
      const wrong = [], used = new Set();
      for (let cell = 0; cell < 2000; cell++) {
        const row = Math.floor(cell / 80), col = cell % 80, attr = attrs[cell];
        const fg = palette[attr & 15], bg = palette[(attr >> 4) & 7];
        const seen = new Set();
        for (let y = 0; y < 16; y++) {
          for (let x = 0; x < 9; x++) {
            const i = ((row * 16 + y) * 720 + col * 9 + x) * 4;
            seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
          }
        }
        const where = `row ${row + 1} column ${col + 1} (attribute ${attr.toString(16)})`;
        for (const colour of seen) {
          if (colour !== fg && colour !== bg) wrong.push(`${where}: ${colour.toString(16)}`);
        }
        const ch = codes[cell], blinks = (attr & 0x80) !== 0;
        if (ch !== '\u2588' && !seen.has(bg)) wrong.push(`${where}: no background`);
        if (!/[\s\u0000]/.test(ch) && !blinks && !seen.has(fg)) wrong.push(`${where}: no ink`);
        seen.forEach((colour) => used.add(colour));
      }
      return { wrong, used: used.size };
    });
    assert.deepEqual(result.wrong, [], screen);
    assert.ok(result.used >= 4, `${screen} shows ${result.used} colours`);
  }
  await page.close();
});

// The page's half of a press: each modifier it reports reaches the program as
// that modifier, and it acts on each of the program's answers (the browser's
// default kept from a key of the program's, left to Shift alone and to a key
// the program has no use for). Each press is made at a topic's first entry,
// followed by Enter.
const contract = [
  { what: 'a digit', event: { code: 'Digit1', key: '1' }, entry: '1', prevented: true },
  { what: 'Alt with a digit, a key of no character', event: { code: 'Digit1', key: '1', altKey: true },
    entry: '', prevented: true },
  { what: 'a pad key with Num Lock, its digit', event: { code: 'Numpad4', key: '4', modifierNumLock: true },
    entry: '4', prevented: true },
  { what: 'a pad key with Num Lock and Shift, its arrow',
    event: { code: 'Numpad4', key: '4', modifierNumLock: true, shiftKey: true }, entry: '', prevented: true },
  { what: 'Ctrl+C, the trapped key', event: { code: 'KeyC', key: 'c', ctrlKey: true },
    entry: '', prevented: true, warning: true },
  { what: 'Ctrl+Shift+C, a break', event: { code: 'KeyC', key: 'c', ctrlKey: true, shiftKey: true },
    entry: '*Break*', prevented: true },
  { what: 'Ctrl+C with Num Lock, a break', event: { code: 'KeyC', key: 'c', ctrlKey: true, modifierNumLock: true },
    entry: '*Break*', prevented: true },
  { what: 'Ctrl+C with Caps Lock, a break',
    event: { code: 'KeyC', key: 'c', ctrlKey: true, modifierCapsLock: true }, entry: '*Break*', prevented: true },
  { what: 'Shift alone', event: { code: 'ShiftLeft', key: 'Shift', shiftKey: true }, entry: '', prevented: false },
  { what: 'a key the program has no use for', event: { code: 'MetaLeft', key: 'Meta', metaKey: true },
    entry: '', prevented: false },
];
test('the page reports each modifier and acts on each answer of the program', async () => {
  for (const c of contract) {
    const { page, errors } = await openProgram(browser, site.url);
    for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
    await untilLooking(page);
    const at = await page.evaluate(() => kelvara.cursor());
    const prevented = await dispatchKey(page, c.event);
    await page.keyboard.press('Enter');
    await untilLooking(page);
    const shown = await page.evaluate(() => ({ text: kelvara.screenText(), sounds: kelvara.sounds }));
    const entry = shown.text.split('\n')[at.row - 1].slice(at.col - 1, at.col + 11).trim();
    assert.equal(entry, c.entry, c.what);
    assert.equal(prevented, c.prevented, `${c.what}: the browser's default kept from it`);
    assert.equal(shown.sounds.some((s) => s.kind === 'tone'), !!c.warning, `${c.what}: the warning`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('Ctrl+C in a topic is trapped and sounds the warning', async () => {
  const { page } = await openProgram(browser, site.url);
  for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  // Typed into an entry, the trap's Ctrl+C sounds once the line is entered.
  await page.keyboard.press('Control+KeyC');
  await untilLooking(page);
  await page.keyboard.press('Enter');
  await untilLooking(page);
  const sounds = await page.evaluate(() => kelvara.sounds);
  // The two-tone warning: 1000 Hz then 750 Hz, one tick (1/18.2 s) each.
  assert.deepEqual(sounds.map((s) => [s.kind, s.frequency, s.ticks]), [['tone', 1000, 1], ['tone', 750, 1]]);
  for (const s of sounds) assert.ok(Math.abs(s.seconds - 1 / 18.2) < 1e-9);
  // The program is still in the topic: no break, no end.
  assert.equal(await page.evaluate(() => kelvara.ended), null);
  await page.close();
});

// A key a line entry cannot use (Ctrl+A, a control character of no edit) gets the short
// beep: the oscillator the page starts plays the console's kShortBeepHz for
// kShortBeepSeconds (src/console/device.h), the page having no tone of its own.
test('the short beep plays the console\'s tone and length', async () => {
  const header = fs.readFileSync(path.join(repo, 'src/console/device.h'), 'utf8');
  const hz = /kShortBeepHz = (\d+);/.exec(header), seconds = /kShortBeepSeconds = ([\d.]+);/.exec(header);
  assert.ok(hz && seconds, 'no kShortBeepHz or kShortBeepSeconds in src/console/device.h');
  const { page, errors } = await openProgram(browser, site.url);
  // Each oscillator as it is started and stopped.
  await page.evaluate(() => {
    window.oscillators = [];
    const { start, stop } = OscillatorNode.prototype;
    OscillatorNode.prototype.start = function (when) {
      window.oscillators.push({ frequency: this.frequency.value, type: this.type, start: when });
      return start.call(this, when);
    };
    OscillatorNode.prototype.stop = function (when) {
      window.oscillators[window.oscillators.length - 1].stop = when;
      return stop.call(this, when);
    };
  });
  for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  await page.keyboard.press('Control+KeyA');
  await untilLooking(page);
  const heard = await page.evaluate(() => ({ sounds: kelvara.sounds, oscillators: window.oscillators }));
  assert.deepEqual(heard.sounds.map((s) => s.kind), ['beep'], JSON.stringify(heard));
  assert.equal(heard.oscillators.length, 1, JSON.stringify(heard));
  const [beep] = heard.oscillators;
  assert.equal(beep.frequency, Number(hz[1]), JSON.stringify(beep));
  assert.ok(Math.abs(beep.stop - beep.start - Number(seconds[1])) < 1e-9, JSON.stringify(beep));
  assert.deepEqual(errors, []);
  await page.close();
});

// The browser reports Shift pressed alone: it ends the fault notice's pause at
// once, as on the PC, and types nothing.
test('Shift alone ends the fault notice early and types nothing', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  for (const key of ['Space', '2']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  await page.keyboard.type('1E400');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => kelvara.screenText().split('\n')[24].includes('Overflow'));
  await untilLooking(page);
  const shownAt = Date.now();
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => !kelvara.screenText().split('\n')[24].includes('Overflow'),
    null, { timeout: 5000 });
  const lasted = Date.now() - shownAt;
  // The notice stands for 36 ticks (about 1.98 s) unless a press ends it.
  assert.ok(lasted < 1200, `the notice stayed ${lasted} ms after Shift`);
  await untilLooking(page);
  const cursor = await page.evaluate(() => kelvara.cursor());
  assert.deepEqual([cursor.row, cursor.col], [13, 37]);
  // Shift left nothing in the buffer and types nothing in the entry.
  await page.keyboard.press('Shift');
  await page.keyboard.type('5');
  await untilLooking(page);
  const row13 = (await page.evaluate(() => kelvara.screenText())).split('\n')[12];
  assert.equal(row13.slice(36, 40), '5   ');
  assert.equal(await page.evaluate(() => kelvara.ended), null);
  assert.deepEqual(errors, []);
  await page.close();
});

// Key events aimed at no element of the page (the window, the document) or at
// a node outside it are none of the screen's: the program gets no press from
// them, the browser keeps them, and no handler throws on them (shareBrowser
// fails the test on an uncaught page error). The keys still work after them.
test('key events on the window, the document or a detached node are left alone, and throw nothing', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  await untilLooking(page);
  await page.keyboard.press('Space');
  await untilLooking(page);
  const menu = await page.evaluate(() => kelvara.screenText());
  await countPresses(page);
  const seen = await page.evaluate(() => {
    const targets = { window, document, 'a detached div': document.createElement('div'),
      'a detached field': document.createElement('input') };
    const events = [
      () => new KeyboardEvent('keydown', { key: '1', code: 'Digit1', bubbles: true, cancelable: true }),
      () => new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }),
      () => new KeyboardEvent('keydown', { key: ']', code: 'BracketRight', ctrlKey: true, bubbles: true, cancelable: true }),
      () => new Event('keydown', { bubbles: true, cancelable: true }),
      () => new InputEvent('input', { inputType: 'insertText', data: '1', bubbles: true }),
      () => new Event('compositionend', { bubbles: true }),
      () => new Event('resize'),
    ];
    const prevented = [];
    for (const [name, target] of Object.entries(targets)) {
      for (const make of events) {
        const event = make();
        target.dispatchEvent(event);
        if (event.defaultPrevented) prevented.push(`${event.type} ${event.key ?? ''} on ${name}`);
      }
    }
    return { prevented, presses: window.pressesToProgram, focus: document.activeElement.id };
  });
  assert.deepEqual(seen, { prevented: [], presses: 0, focus: 'screen-frame' });
  assert.equal(await page.evaluate(() => kelvara.screenText()), menu);
  // A key event without a key's fields, on the screen and on the phone
  // keyboard's field, throws nothing either.
  await page.evaluate(() => {
    for (const id of ['screen-frame', 'typing']) {
      document.getElementById(id).dispatchEvent(new Event('keydown', { bubbles: true, cancelable: true }));
    }
    window.pressesToProgram = 0;
  });
  // The screen's keys still reach the program: 1 opens the first topic.
  await page.keyboard.press('1');
  await untilLooking(page);
  assert.notEqual(await page.evaluate(() => kelvara.screenText()), menu);
  assert.equal(await page.evaluate(() => window.pressesToProgram), 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the exit pager pages the help file, then the page offers a new start', async () => {
  const { page } = await openProgram(browser, site.url);
  for (const key of ['x', '9']) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
  let text = await page.evaluate(() => kelvara.screenText());
  assert.match(text, /-- More --/);
  assert.match(text, /Operator's Notes/);
  for (let pages = 0; pages < 30 && !(await page.evaluate(() => kelvara.ended !== null)); pages++) {
    await page.keyboard.press('Space');
    await untilLooking(page);
  }
  assert.equal(await page.evaluate(() => kelvara.ended), 0);
  const message = page.locator('#message');
  assert.match(await message.innerText(), /ended/);
  await page.keyboard.press('Enter');  // starts it again
  await page.waitForFunction(() => window.kelvara && kelvara.ready && kelvara.ended === null);
  text = await page.evaluate(() => kelvara.screenText());
  assert.match(text, /KVR \(Kelvara\) v1\.01/);
  await page.close();
});

test('a page opened from a file says how to serve it', async () => {
  const page = await browser.newPage();
  await page.goto('file://' + path.join(process.env.KELVARA_PAGE_DIR || path.join(repo, 'build-web/web'), 'index.html'));
  await page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 20000 });
  assert.match(await page.locator('#message').innerText(), /http\.server/);
  await page.close();
});
