// The page for a screen reader and from the keyboard: the screen's text in
// the accessibility tree, one polite announcement of each thing worth
// hearing, the keys kept in the program but one that leaves, focus that no
// button takes by itself, and the screen copied as text.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openProgram, shareBrowser, untilLooking } from './harness.mjs';

let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

// Chromium's accessibility tree: every node's role, name and whether it is
// left out of what is read.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.map((n) => ({ role: n.role?.value, name: n.name?.value || '', ignored: n.ignored,
    live: (n.properties || []).find((p) => p.name === 'live')?.value?.value }));
}
const readText = (tree) => tree.filter((n) => !n.ignored && n.role === 'StaticText').map((n) => n.name).join('\n');

async function keyTo(page, keys) {
  for (const key of keys) { await untilLooking(page); await page.keyboard.press(key); }
  await untilLooking(page);
}

test('the accessibility tree holds the screen as text, without the box drawing, and the cursor\'s place', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  await keyTo(page, ['Space', '2']);
  let read = '';
  for (const deadline = Date.now() + 5000; Date.now() < deadline;) {
    read = readText(await accessibilityTree(page));
    if (read.includes('Enter capacitance in farads') && read.includes('Cursor at row 13')) break;
    await page.waitForTimeout(50);
  }
  for (const line of ['Capacitive Reactance', 'This routine will solve for Reactance, Frequency or Capacitance.',
    'Enter capacitance in farads >', 'Cursor at row 13, column 37.']) {
    assert.ok(read.includes(line), `not read: ${line}`);
  }
  assert.doesNotMatch(read, /[\u2500-\u259f]/, 'box drawing is read');
  const tree = await accessibilityTree(page);
  assert.ok(!tree.some((n) => n.role === 'canvas' && !n.ignored), 'the canvas is in the tree');
  // The text copy can be selected, and holds the box drawing as the screen has it.
  const selected = await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('mirror').children[10]);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
  assert.equal(selected, (await page.evaluate(() => kelvara.screenText())).split('\n')[10]);
  assert.deepEqual(errors, []);
  await page.close();
});

// One polite live region. A topic's way through: the screen's title, each
// question, the results once; never the banner, never a key's echo.
test('the live region announces the screen, each question and the results, once, and never the banner', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  const live = (await accessibilityTree(page)).filter((n) => n.live);
  assert.deepEqual(live.map((n) => n.live), ['polite']);
  // Until the newest announcement is the one the step makes (5 s at most).
  const settle = async (heard) => {
    await untilLooking(page);
    await page.waitForFunction((source) => new RegExp(source).test(kelvara.announcements.at(-1) ?? ''),
      heard.source, { timeout: 5000 }).catch(async () => {
      assert.fail(`not announced: ${heard}; said: ${JSON.stringify(await page.evaluate(() => kelvara.announcements))}`);
    });
  };
  await keyTo(page, ['Space']);
  await settle(/^Kelvara\. MAIN Selection Menu/);
  await keyTo(page, ['2']);
  await settle(/^Capacitive Reactance\./);
  for (const [text, then, heard] of [['0.000001', 'Enter', /^Enter frequency in hertz >$/],
    ['1000', 'Enter', /^Enter reactance in ohms >$/], ['', 'Enter', /^Capacitance -> /]]) {
    for (const ch of text) { await page.keyboard.type(ch); await untilLooking(page); }
    await page.keyboard.press(then);
    await settle(heard);
  }
  await page.waitForTimeout(1200);  // the banner runs on
  const said = await page.evaluate(() => kelvara.announcements);
  const region = await page.locator('[aria-live]').innerText();
  const menu = said.findIndex((s) => s.startsWith('Kelvara. MAIN Selection Menu'));
  assert.ok(menu >= 0, JSON.stringify(said));
  const rest = said.slice(menu + 1);
  assert.match(rest[0], /^Capacitive Reactance\. .*Enter capacitance in farads >$/);
  assert.equal(rest[1], 'Enter frequency in hertz >');
  assert.equal(rest[2], 'Enter reactance in ohms >');
  assert.equal(rest[3], 'Capacitance -> .000001 farads. Reactance -> 159.1549 ohms. Frequency -> 1000 hertz');
  assert.equal(rest.length, 4, JSON.stringify(rest));
  assert.equal(region, rest[3]);
  for (const s of said) assert.doesNotMatch(s, /Calculated|Press any key/, `the banner was announced: ${s}`);
  // A fault notice is announced too, and its end is not.
  await keyTo(page, ['Space', '2']);
  await settle(/Enter capacitance in farads >$/);
  await page.keyboard.type('1E400');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => kelvara.announcements.some((s) => /Overflow/.test(s)), null, { timeout: 3000 });
  assert.deepEqual(errors, []);
  await page.close();
});

// Tab, Shift+Tab, the function keys and Backspace are the program's: the focus
// stays on the screen and the browser does nothing with them. Ctrl+] leaves the
// screen for the first of the page's controls, as the page says beside it.
test('the program\'s keys keep the focus on the screen; Ctrl+] leaves it', async () => {
  const { page, errors } = await openProgram(browser, site.url);
  await keyTo(page, ['Space', '2']);
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'screen-frame');
  for (const key of ['Tab', 'Shift+Tab', 'F1', 'F5', 'F10', 'Backspace', 'Tab']) {
    await page.keyboard.press(key);
    await untilLooking(page);
    assert.equal(await focused(), 'screen-frame', `${key} moved the focus`);
  }
  assert.ok(page.url().startsWith(site.url), 'the page was left');
  // The Tabs reached the entry: they typed blanks there.
  assert.ok(await page.evaluate(() => kelvara.cursor().col) > 37, 'Tab typed nothing');
  assert.match(await page.locator('#leave-note').innerText(), /Ctrl\s*\+\s*\]/);
  await page.keyboard.press('Control+BracketRight');
  assert.equal(await focused(), 'keys-toggle');
  // From the controls Tab is the browser's again.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'typing-toggle');
  assert.deepEqual(errors, []);
  await page.close();
});

test('neither the Sound button nor Start again takes the focus by itself', async () => {
  const { page } = await openProgram(browser, site.url);
  await untilLooking(page);
  await page.getByRole('button', { name: /Sound/ }).click();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen-frame', 'a click on Sound took the focus');
  assert.equal(await page.getByRole('button', { name: /Sound/ }).getAttribute('aria-pressed'), 'true');
  await keyTo(page, ['x', '9']);
  for (let pages = 0; pages < 30 && !(await page.evaluate(() => kelvara.ended !== null)); pages++) {
    await page.keyboard.press('Space');
    await untilLooking(page);
  }
  assert.equal(await page.evaluate(() => kelvara.ended), 0);
  await page.getByRole('button', { name: 'Start again' }).waitFor();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen-frame');
  // An extra Space after the end starts nothing.
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => kelvara.ended), 0);
  await page.close();
});

test('Copy puts the 80x25 screen on the clipboard as text', async () => {
  const context = await browser.newContext({ viewport: { width: 760, height: 520 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready);
  await keyTo(page, ['Space']);
  await page.getByRole('button', { name: 'Copy' }).click();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const lines = copied.split('\n');
  assert.equal(lines.length, 25);
  for (const line of lines) assert.equal([...line].length, 80);
  assert.equal(copied, (await page.evaluate(() => kelvara.screenText())).replace(/\u0000/g, ' '));
  assert.match(copied, /╔═\[Kelvara\]═/);
  await context.close();
});
