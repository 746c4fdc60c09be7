// The page on a phone held upright (390x844, three device pixels a CSS pixel,
// touch): the screen across the width, the on-screen keys tapped through a
// topic and the screens compared with the native runner's recording, and the
// phone's own keyboard through its text field.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { countPresses, playScript, repo, shareBrowser, tapOnScreen, untilLooking } from './harness.mjs';

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

async function openOnPhone() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(site.url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready, null, { timeout: 30000 });
  await untilLooking(page);
  return { context, page, errors };
}

const shots = process.env.KELVARA_SCREENSHOTS;

test('on a phone the screen spans the width, and the keys are there and thumb-sized', async () => {
  const { context, page, errors } = await openOnPhone();
  const fit = await page.evaluate(() => {
    const box = document.getElementById('screen-frame').getBoundingClientRect();
    const se = document.scrollingElement;
    return { left: box.left, right: box.right, width: box.width, height: box.height,
      scrolls: se.scrollWidth > innerWidth || se.scrollHeight > innerHeight,
      keyboard: !document.getElementById('keyboard').hidden };
  });
  assert.ok(fit.width >= 0.9 * 390, `the screen is ${fit.width} px wide`);
  assert.ok(fit.left >= 0 && fit.right <= 390, `the screen runs from ${fit.left} to ${fit.right}`);
  assert.ok(Math.abs(fit.width / fit.height - 720 / 400) < 0.05, `aspect ${fit.width}x${fit.height}`);
  assert.equal(fit.scrolls, false);
  assert.equal(fit.keyboard, true, 'a touch screen shows the keys at once');
  // Every key of every layer: a button at least 44 px tall, inside the window.
  const names = [];
  for (const layer of ['Numbers', 'Letters', 'Function and cursor keys']) {
    await page.getByRole('button', { name: layer, exact: true }).tap();
    const keys = await page.locator('#keyboard .layer:not([hidden]) button').evaluateAll((buttons) =>
      buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return { name: b.getAttribute('aria-label') || b.textContent, height: r.height, bottom: r.bottom, right: r.right };
      }));
    for (const key of keys) {
      assert.ok(key.height >= 44, `${key.name}: ${key.height} px tall`);
      assert.ok(key.bottom <= 844 && key.right <= 390, `${key.name} is outside the window`);
      names.push(key.name);
    }
  }
  for (const name of ['1', '.', '-', '+', 'E', 'D', '&', 'C', 'H', 'N', 'O', 'Y', 'Space', 'Enter',
    'Backspace', 'Delete', 'Insert', 'Esc', 'Tab', 'Left', 'Right', 'Up', 'Down', 'Home', 'End',
    'F1', 'F10', 'Ctrl+C', 'Shift']) {
    assert.ok(names.includes(name), `no key named ${name}`);
  }
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    await page.getByRole('button', { name: 'Numbers', exact: true }).tap();
    await page.getByRole('button', { name: 'Space', exact: true }).tap();
    await untilLooking(page);
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(shots, 'phone_menu.png') });
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// R-C charging with the C key and every value in E notation, tapped: the page
// shows what the native runner recorded for the same keys, and no tap gave the
// focus to a text field (which would raise the phone's keyboard).
test('tapping the on-screen keys through a topic gives the native screens', async () => {
  const { context, page, errors } = await openOnPhone();
  const script = path.join(repo, 'tests/scenarios/timeconstant/rc_exponents.script');
  let focusOnField = false;
  const tap = async (p, key) => {
    await tapOnScreen(p, key);
    focusOnField ||= await p.evaluate(() => {
      const a = document.activeElement;
      return a.tagName === 'INPUT' || a.tagName === 'TEXTAREA' || a.isContentEditable;
    });
  };
  const problems = await playScript(page, script, tap);
  assert.deepEqual(problems, []);
  assert.equal(focusOnField, false, 'a tap moved the focus to a text field');
  if (shots) {
    // The results, for the README.
    const again = await context.newPage();
    await again.goto(site.url);
    await again.waitForFunction(() => window.kelvara && kelvara.ready);
    for (const key of [{ name: 'Space' }, ...'5C1E-6'.split('').map((type) => ({ type })), { name: 'Enter' },
      ...'1E3'.split('').map((type) => ({ type })), { name: 'Enter' }, ...'1E1'.split('').map((type) => ({ type })),
      { name: 'Enter' }, ...'1E-3'.split('').map((type) => ({ type })), { name: 'Enter' }]) {
      await untilLooking(again);
      await tapOnScreen(again, key);
    }
    await again.waitForFunction(() => kelvara.screenText().includes('6.321206'));
    await again.getByRole('button', { name: 'Numbers', exact: true }).tap();
    await again.screenshot({ path: path.join(shots, 'phone_rc_charging.png') });
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// The phone's keyboard through the text field: plain key events, then what a
// predictive keyboard sends (key code 229 and insertText, a word composed and
// committed, a deletion), each reaching the entry as the keys that type it.
test('the phone keyboard\'s text field types into the program, composition included', async () => {
  const { context, page, errors } = await openOnPhone();
  for (const name of ['Space', '2']) { await tapOnScreen(page, { name }); await untilLooking(page); }
  await page.getByRole('button', { name: 'Phone keyboard' }).tap();
  const field = page.getByRole('textbox', { name: /Type here/ });
  assert.equal(await field.evaluate((f) => f === document.activeElement), true);
  const cdp = await context.newCDPSession(page);
  const entry = async () => {
    await untilLooking(page);
    const at = await page.evaluate(() => kelvara.cursor());
    return (await page.evaluate(() => kelvara.screenText())).split('\n')[12].slice(34, 50).trimEnd();
  };
  // A predictive keyboard: keydown 229, then the text inserted.
  await field.evaluate((f) => f.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true })));
  await cdp.send('Input.insertText', { text: '1' });
  assert.equal(await entry(), '> 1');
  // A composition: "2", then "25", then committed as "25".
  await cdp.send('Input.imeSetComposition', { text: '2', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: '25', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: '25' });
  assert.equal(await entry(), '> 125');
  // A deletion from the keyboard, and a suggestion that replaces what it typed.
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  assert.equal(await entry(), '> 12');
  await field.evaluate((f) => {
    f.value = f.value.slice(0, -1) + '7E3';
    f.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', data: '7E3', bubbles: true }));
  });
  assert.equal(await entry(), '> 17E3');
  await page.keyboard.press('Enter');
  await untilLooking(page);
  const text = await page.evaluate(() => kelvara.screenText());
  assert.match(text.split('\n')[12], /> 17E3/);
  assert.equal((await page.evaluate(() => kelvara.cursor())).row, 14, 'Enter finished the entry');
  assert.deepEqual(errors, []);
  await context.close();
});

// A flood into the phone keyboard's field: one change of a megabyte. The page
// presses no more than the program's type-ahead holds (kTypeAheadLimit in
// src/console/device.h), the rest being keys the program would drop, and puts
// the field back as it was; the entry ends as 255 characters typed one by one
// leave it (255 the most it holds).
test('a megabyte into the phone keyboard\'s field presses only what the program can take', async () => {
  const header = fs.readFileSync(path.join(repo, 'src/console/device.h'), 'utf8');
  const limit = /kTypeAheadLimit = (\d+);/.exec(header);
  assert.ok(limit, 'no kTypeAheadLimit in src/console/device.h');
  const digits = '1234567890'.repeat(1 << 17).slice(0, 1 << 20);
  const atEntry = async () => {
    const opened = await openOnPhone();
    for (const name of ['Space', '2']) { await tapOnScreen(opened.page, { name }); await untilLooking(opened.page); }
    await opened.page.getByRole('button', { name: 'Phone keyboard' }).tap();
    return opened;
  };
  const shownOf = (page) => page.evaluate(() => ({ text: kelvara.screenText(), cursor: kelvara.cursor() }));

  const typed = await atEntry();
  await typed.page.keyboard.type(digits.slice(0, 255));
  await untilLooking(typed.page);
  const want = await shownOf(typed.page);
  assert.deepEqual(typed.errors, []);
  await typed.context.close();

  const { context, page, errors } = await atEntry();
  const field = page.getByRole('textbox', { name: /Type here/ });
  const resting = await field.inputValue();
  await countPresses(page);
  const cdp = await context.newCDPSession(page);
  // Handled at once: well inside the deadline, which the page missed by far
  // when it pressed every character.
  const deadline = 10000;
  let timer;
  const handled = await Promise.race([
    cdp.send('Input.insertText', { text: digits }).then(() => true),
    new Promise((resolve) => { timer = setTimeout(() => resolve(false), deadline); }),
  ]);
  clearTimeout(timer);
  assert.ok(handled, `the page was still taking the megabyte after ${deadline} ms`);
  const state = () => page.evaluate(() => ({ presses: window.pressesToProgram,
    field: document.getElementById('typing').value.length, looking: kelvara.looks > kelvara.looksAtPress }));
  await page.waitForFunction((rest) => kelvara.looks > kelvara.looksAtPress &&
    document.getElementById('typing').value === rest, resting, { timeout: deadline })
    .catch(async () => assert.fail(`not taken, the field not reset: ${JSON.stringify(await state())}`));
  assert.deepEqual(await state(), { presses: Number(limit[1]), field: resting.length, looking: true });
  assert.deepEqual(await shownOf(page), want);
  // The field still types.
  await cdp.send('Input.insertText', { text: 'x' });
  await untilLooking(page);
  assert.equal(await page.evaluate(() => window.pressesToProgram), Number(limit[1]) + 1);
  assert.deepEqual(errors, []);
  await context.close();
});
