// The page at rest, beside a plain static page in the same headless Chromium:
// the CPU time of all the browser's processes over a window (10 s unless
// KELVARA_IDLE_SECONDS says otherwise) at the title, the main menu, an entry
// with its cursor blinking and a running banner, and, for the banner, the page
// main thread's time per frame. A benchmark: it prints figures and fails on
// nothing.
//
//   node bench/web/idle.mjs [PAGE_DIR ...]      (default build-web/web)
//
// Several folders (an older build beside a newer one) are measured in the
// same run, each beside the same static page. The machine is shared: the run
// goes round KELVARA_IDLE_ROUNDS times (3 unless told), the static page and
// each folder in turn, and prints each figure's median over the rounds. Run after `npm ci` in tests/web
// (playwright-core and the system's Chromium, as the browser tests use).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch, pageDir, serve, untilLooking } from '../../tests/web/harness.mjs';

const seconds = Number(process.env.KELVARA_IDLE_SECONDS || 10);
const rounds = Number(process.env.KELVARA_IDLE_ROUNDS || 3);
const settleMs = 1500;
const dirs = process.argv.slice(2).length ? process.argv.slice(2).map((d) => path.resolve(d)) : [pageDir];

// The CPU time (ns) every process under `root` (not `root` itself) has used so
// far: the sum over each process's threads of /proc/PID/task/TID/schedstat's
// first field.
function treeCpuNs(root) {
  const parent = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = parent.get(pid), hops = 0; p > 1 && hops < 64; p = parent.get(p), hops++) if (p === root) return true;
    return false;
  };
  let total = 0;
  for (const pid of parent.keys()) {
    if (!inTree(pid)) continue;
    try {
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        total += Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch { /* gone meanwhile */ }
  }
  return total;
}

async function sleep(ms) { await new Promise((ok) => setTimeout(ok, ms)); }

// CPU (ms, all processes) over the window, and the renderer main thread's busy
// time (ms) by the DevTools metrics.
async function measure(browserPid, cdp) {
  await sleep(settleMs);
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const cpu0 = treeCpuNs(browserPid), task0 = await task();
  await sleep(seconds * 1000);
  const cpu1 = treeCpuNs(browserPid), task1 = await task();
  return { cpuMs: (cpu1 - cpu0) / 1e6, mainMs: (task1 - task0) * 1000 };
}

async function openPage(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(url);
  return { context, page, cdp };
}

async function staticFigure(browser, browserPid, url) {
  const { context, cdp } = await openPage(browser, url);
  const figure = await measure(browserPid, cdp);
  await context.close();
  return figure;
}

async function programFigures(browser, browserPid, url) {
  const { context, page, cdp } = await openPage(browser, url);
  await page.waitForFunction(() => window.kelvara && kelvara.ready, null, { timeout: 30000 });
  // A service worker's first caching of the files is a visit's first seconds,
  // not the page at rest: it is done before anything is measured.
  await page.evaluate(() => navigator.serviceWorker?.getRegistration()
    .then((r) => r && navigator.serviceWorker.ready));
  const figures = {};
  await untilLooking(page);
  figures.title = await measure(browserPid, cdp);
  await page.keyboard.press('Space');
  await untilLooking(page);
  figures.menu = await measure(browserPid, cdp);
  await page.keyboard.press('2');
  await untilLooking(page);
  figures.entry = await measure(browserPid, cdp);
  for (const text of ['0.000001', '1000', '']) {
    await untilLooking(page);
    if (text) await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => kelvara.screenText().includes('Calculated Results'));
  // Banner frames: presents that changed the banner's row (17), counted in the
  // page beside its own drawing.
  await page.evaluate(() => {
    const present = Module.kelvaraPresent;
    window.benchFrames = 0;
    let last = -1;
    Module.kelvaraPresent = function (pointer, ...rest) {
      let sum = 0;
      for (let i = 16 * 80; i < 17 * 80; i++) sum = (sum * 31 + HEAPU16[(pointer >> 1) + i]) >>> 0;
      if (sum !== last) { last = sum; window.benchFrames++; }
      return present.call(this, pointer, ...rest);
    };
  });
  await sleep(settleMs);
  const frames0 = await page.evaluate(() => window.benchFrames);
  figures.banner = await measure(browserPid, cdp);
  figures.banner.frames = (await page.evaluate(() => window.benchFrames)) - frames0;
  await context.close();
  return figures;
}

const staticDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvara-static-'));
fs.writeFileSync(path.join(staticDir, 'index.html'), '<!DOCTYPE html><html lang="en"><head>' +
  '<meta charset="utf-8"><title>A static page</title></head><body><h1>A static page</h1>' +
  '<p>Text and nothing else: no script, no timer, no animation.</p></body></html>');
// The least a blink can cost in this browser: a page that changes one 9x16
// cell of a canvas at the cursor's rate (8 frames of the VGA's 70 Hz).
fs.writeFileSync(path.join(staticDir, 'blink.html'), '<!DOCTYPE html><html lang="en"><head>' +
  '<meta charset="utf-8"><title>One cell blinking</title></head><body><canvas id="c" width="720" ' +
  'height="400"></canvas><script>const g = document.getElementById("c").getContext("2d"); let on = true;' +
  'setInterval(() => { on = !on; g.fillStyle = on ? "#aaa" : "#000"; g.fillRect(324, 208, 9, 16); }, ' +
  '8000 / 70);</script></body></html>');
const staticSite = await serve(staticDir);
const browser = await launch();
// The browser is this process's child (playwright-core starts it): its
// processes are all of this one's descendants.
const browserPid = process.pid;
const cores = os.cpus().length;
console.log(`headless Chromium ${browser.version()}, ${cores} cores, windows of ${seconds} s, ` +
  `all browser processes`);

const median = (values) => { const v = [...values].sort((a, b) => a - b); return v[Math.floor(v.length / 2)]; };
const staticRuns = [], blinkRuns = [];
const runs = dirs.map(() => []);
const sites = [];
for (const dir of dirs) sites.push(await serve(dir));
for (let round = 0; round < rounds; round++) {
  staticRuns.push(await staticFigure(browser, browserPid, staticSite.url));
  blinkRuns.push(await staticFigure(browser, browserPid, staticSite.url + 'blink.html'));
  for (let d = 0; d < dirs.length; d++) runs[d].push(await programFigures(browser, browserPid, sites[d].url));
}
for (const site of sites) site.server.close();
const staticMs = median(staticRuns.map((f) => f.cpuMs));

console.log(`static page: ${staticRuns.map((f) => f.cpuMs.toFixed(0)).join(', ')} ms per ${seconds} s ` +
  `(median ${staticMs.toFixed(0)} ms); medians of ${rounds} rounds below`);
const blinkMs = median(blinkRuns.map((f) => f.cpuMs)), blinks = seconds * 70 / 8;
console.log(`one cell blinking at the cursor's rate: ${blinkMs.toFixed(0)} ms (${(blinkMs / staticMs).toFixed(2)}x), ` +
  `main thread ${(median(blinkRuns.map((f) => f.mainMs)) / blinks).toFixed(3)} ms per change`);
dirs.forEach((dir, d) => {
  const of = (screen, key) => median(runs[d].map((f) => f[screen][key]));
  console.log(`\n${dir}`);
  console.log('| screen | CPU per window | vs static page | main thread |');
  console.log('|---|---|---|---|');
  for (const screen of ['title', 'menu', 'entry', 'banner']) {
    const cpu = of(screen, 'cpuMs');
    console.log(`| ${screen} | ${cpu.toFixed(0)} ms | ${(cpu / staticMs).toFixed(2)}x | ${of(screen, 'mainMs').toFixed(0)} ms |`);
  }
  const perFrame = (key) => median(runs[d].map((f) => f.banner[key] / Math.max(1, f.banner.frames)));
  console.log(`banner: ${of('banner', 'frames')} frames, main thread ${perFrame('mainMs').toFixed(3)} ms per frame, ` +
    `all processes ${perFrame('cpuMs').toFixed(3)} ms per frame`);
});
await browser.close();
staticSite.server.close();
fs.rmSync(staticDir, { recursive: true, force: true });
