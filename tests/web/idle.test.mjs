// A waiting page in headless Chromium: no spinning wait. In a file of its
// own, so that its twenty seconds run beside the other browser tests.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openProgram, shareBrowser, untilLooking } from './harness.mjs';

let browser, site;
shareBrowser((b, s) => {
  browser = b;
  site = s;
});

// Idle at the main menu and in a line entry: the renderer's busy time over ten
// seconds stays near nothing (no spinning wait).
test('a waiting page uses no processor time', async () => {
  const { page } = await openProgram(browser, site.url);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  for (const [where, keys] of [['the main menu', ['Space']], ['an entry', ['1', '1']]]) {
    for (const key of keys) { await untilLooking(page); await page.keyboard.press(key); }
    await untilLooking(page);
    await page.waitForTimeout(500);
    const before = await busy();
    await page.waitForTimeout(10000);
    const spent = (await busy()) - before;
    console.log(`busy while idle at ${where}: ${(spent * 1000).toFixed(1)} ms in 10 s`);
    assert.ok(spent < 0.2, `${where}: ${spent} s busy in 10 s`);
  }
  await page.close();
});
