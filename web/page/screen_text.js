// The screen as text: a copy of its rows for screen readers, what a listener
// hears of it, and the Copy button.
import { COLS, ROWS, CELLS, cells, cursor, rowsOf, unicode } from './cells.js';
import { status } from './messages.js';
import { state } from './run.js';

// What is announced waits this long after the screen last changed, so that
// a screen drawn in several steps is announced once, and a banner (a row
// that changes at every frame) is known before it could be read out.
const ANNOUNCE_MS = 300;
// The screen-text copy follows the screen at most this often.
const MIRROR_MS = 150;

const mirror = document.getElementById('mirror'), announcer = document.getElementById('announce');
const isDrawing = (ch) => ch >= '\u2500' && ch <= '\u259f';

// --- The text copy: 25 rows of text over the canvas, box drawing and block
// characters kept from what is read (but not from a selection), and the
// cursor's place.
const mirrorLines = [];
for (let r = 0; r < ROWS; r++) {
  const line = document.createElement('div');
  mirror.appendChild(line);
  mirrorLines.push(line);
}
const cursorPlace = document.createElement('p');
cursorPlace.className = 'visually-hidden';
mirror.appendChild(cursorPlace);
let mirrorRows = 0, mirrorTimer = null;
const mirrorCells = new Uint16Array(CELLS);
function scheduleMirror() {
  if (!mirrorTimer) mirrorTimer = setTimeout(updateMirror, MIRROR_MS);
}
// Row r of the program's screen `now` is to be copied.
export function mirrorRow(now, r) {
  const at = r * COLS;
  mirrorCells.set(now.subarray(at, at + COLS), at);
  mirrorRows |= 1 << r;
  scheduleMirror();
}
// The cursor moved: its place is copied (with the first row).
export function mirrorCursor() {
  mirrorRows |= 1;
  scheduleMirror();
}
function updateMirror() {
  mirrorTimer = null;
  for (let r = 0; r < ROWS; r++) {
    if (!(mirrorRows & (1 << r))) continue;
    const parts = [];
    let run = '', drawing = false;
    const flush = () => {
      if (!run) return;
      if (drawing) {
        const span = document.createElement('span');
        span.setAttribute('aria-hidden', 'true');
        span.textContent = run;
        parts.push(span);
      } else {
        parts.push(run);
      }
      run = '';
    };
    for (let c = 0; c < COLS; c++) {
      let ch = unicode[mirrorCells[r * COLS + c] & 0xff] || ' ';
      if (ch === '\u0000') ch = ' ';
      const d = isDrawing(ch);
      if (d !== drawing) { flush(); drawing = d; }
      run += ch;
    }
    flush();
    mirrorLines[r].replaceChildren(...parts);
  }
  mirrorRows = 0;
  cursorPlace.textContent = cursor.visible ? `Cursor at row ${cursor.row}, column ${cursor.col}.` : '';
  mirrorLines.forEach((line, r) => {
    if (cursor.visible && r === cursor.row - 1) line.setAttribute('aria-current', 'location');
    else line.removeAttribute('aria-current');
  });
}

// --- What a listener hears, once: a new screen's title, a new question, a
// fault notice, a topic's results. Never a banner (a row that changes at
// every frame) nor the echo of a key.
let heard = null, heardCursor = null, announceTimer = null;
let rowTurns = new Uint8Array(ROWS);   // banner frames seen on each row since the last announcement
const clean = (line) => [...line].map((ch) => (isDrawing(ch) || ch === '\u0000' ? ' ' : ch)).join('')
  .replace(/\s+/g, ' ').trim();
// Row r has shown a banner's next frame.
export function bannerFrame(r) {
  if (rowTurns[r] < 255) rowTurns[r]++;
}
// Each change but a banner's frame starts the wait again.
export function scheduleAnnouncement() {
  if (announceTimer) clearTimeout(announceTimer);
  announceTimer = setTimeout(announce, ANNOUNCE_MS);
}
export function say(text) {
  if (!text) return;
  state.announcements.push(text);
  announcer.textContent = text;
}
function announce() {
  announceTimer = null;
  const lines = rowsOf(cells);
  const was = heard || Array(ROWS).fill(''), wasCursor = heardCursor;
  const cursorRows = new Set();
  if (cursor.visible) cursorRows.add(cursor.row - 1);
  if (wasCursor && wasCursor.visible) cursorRows.add(wasCursor.row - 1);
  const banner = (r) => rowTurns[r] > 0 && !cursorRows.has(r);
  const changed = [];
  for (let r = 0; r < ROWS - 1; r++) if (lines[r] !== was[r] && !banner(r)) changed.push(r);
  const parts = [];
  // The bottom row speaks only for a fault notice (white on red).
  const notice = ((cells[(ROWS - 1) * COLS + 40] >> 12) & 7) === 4;
  if (notice && lines[ROWS - 1] !== was[ROWS - 1]) parts.push(clean(lines[ROWS - 1]));
  const question = () => clean(lines[cursor.row - 1].slice(0, cursor.col - 1));
  if (changed.length >= 8) {
    // A new screen: its title (the first box's, in brackets), its first
    // lines, and the question when one is asked.
    const texts = changed.map((r) => clean(lines[r])).filter(Boolean);
    const titled = texts.findIndex((t) => /^\[.*\]/.test(t));
    let said = '';
    if (titled >= 0) {
      said = texts[titled].replace(/^\[(.*?)\].*$/, '$1') + '. ' + (texts[titled + 1] || '');
    } else {
      for (const t of texts) { if (said.length > 240) break; said += (said ? ' ' : '') + t; }
    }
    parts.push(said.trim());
    if (cursor.visible) parts.push(question());
  } else {
    // The rows that changed besides the entry line: a message, results.
    const others = changed.filter((r) => !cursorRows.has(r)).map((r) => clean(lines[r])).filter(Boolean);
    if (others.length) parts.push(others.join('. '));
    const newQuestion = cursor.visible && (!wasCursor || !wasCursor.visible || wasCursor.row !== cursor.row);
    if (newQuestion) parts.push(question());
  }
  heard = lines;
  heardCursor = Object.assign({}, cursor);
  rowTurns = new Uint8Array(ROWS);
  say(parts.filter(Boolean).join(' '));
}

// --- Copy: the screen's 25 rows of 80 characters.
document.getElementById('copy').addEventListener('click', async () => {
  const text = rowsOf(cells).join('\n').replace(/\u0000/g, ' ');
  try {
    await navigator.clipboard.writeText(text);
    status('Copied');
  } catch (e) {
    // Without the clipboard: the text copy selected, for the browser's own copy.
    const range = document.createRange();
    range.selectNodeContents(mirror);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    status('Selected: copy it with the browser');
  }
});
