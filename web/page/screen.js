// The screen on the page: the program's cells drawn into canvases at a scale
// that fits the room, only what changed, with the blinking characters and the
// cursor; and what each present of the program changes.
import { CELLS, COLS, ROWS, cells, cursor, cursorIndex, motion, shown, still } from './cells.js';
import { GLYPH_H, GLYPH_W, blendOf, buildMasks, haveGlyphs, masks } from './glyphs.js';
import { state } from './run.js';
import { bannerFrame, mirrorCursor, mirrorRow, scheduleAnnouncement } from './screen_text.js';

// Blinking characters change every 16 frames of the VGA's 70 Hz, the cursor
// every 8.
const BLINK_MS = 16 * 1000 / 70, CURSOR_BLINK_MS = 8 * 1000 / 70;
// The cursor's lines in a glyph (the text mode's underline cursor).
const CURSOR_FIRST = 13, CURSOR_LAST = 14;
// A whole number of device pixels per glyph pixel is used while it fills at
// least this share of the room; below it, a fractional scale.
const WHOLE_SCALE_SHARE = 0.85;

const byId = (id) => document.getElementById(id);
const area = byId('screen-area'), frame = byId('screen-frame'), screenRows = byId('screen');
const mirror = byId('mirror');
// The screen in bands of rows, a canvas each: a change (a banner's frame, a
// line being typed) hands the compositor its band, not the whole screen.
const BAND = 5;   // rows a canvas: few layers, small uploads
const bands = [];
for (let r = 0; r < ROWS; r += BAND) {
  const c = document.createElement('canvas');
  screenRows.appendChild(c);
  bands.push({ canvas: c, ctx: c.getContext('2d', { alpha: false }), image: null, pixels: null,
    first: r, rows: Math.min(BAND, ROWS - r) });
}

let blinkOn = true, cursorOn = true, blinkTimer = null, cursorTimer = null;
let geometry = { cellW: GLYPH_W, cellH: GLYPH_H, dpr: 1, whole: true };
let sized = false;

// How the screen is scaled now.
export const currentGeometry = () => Object.assign({}, geometry);

// --- Fit to the room.
export function fit() {
  const dpr = window.devicePixelRatio || 1;
  const roomW = area.clientWidth * dpr, roomH = area.clientHeight * dpr;
  if (!roomW || !roomH) return;
  const scale = Math.min(roomW / (COLS * GLYPH_W), roomH / (ROWS * GLYPH_H));
  const k = Math.floor(scale);
  let cellW, cellH, whole;
  if (k >= 1 && k / scale >= WHOLE_SCALE_SHARE) {
    cellW = GLYPH_W * k; cellH = GLYPH_H * k; whole = true;
  } else {
    cellW = Math.max(3, Math.floor(GLYPH_W * scale)); cellH = Math.max(5, Math.floor(GLYPH_H * scale));
    whole = cellW % GLYPH_W === 0 && cellH / GLYPH_H === cellW / GLYPH_W;
  }
  const changed = cellW !== geometry.cellW || cellH !== geometry.cellH || dpr !== geometry.dpr || !sized;
  geometry = { cellW, cellH, dpr, whole };
  const width = COLS * cellW, height = ROWS * cellH;
  // On whole device pixels: centred across the area, at its top (the
  // controls follow right under it).
  const box = area.getBoundingClientRect();
  const left = (Math.round(box.left * dpr + (roomW - width) / 2) - box.left * dpr) / dpr;
  const top = (Math.round(box.top * dpr) - box.top * dpr) / dpr;
  Object.assign(frame.style, {
    left: left + 'px', top: top + 'px', width: width / dpr + 'px', height: height / dpr + 'px',
  });
  // The text copy in the same cells: the font at the cell's height, each
  // character spaced to the cell's width.
  const fontPx = cellH / dpr;
  Object.assign(mirror.style, {
    fontSize: fontPx + 'px', lineHeight: fontPx + 'px',
    letterSpacing: (cellW / dpr - fontPx * GLYPH_W / GLYPH_H) + 'px',
  });
  if (!changed || !haveGlyphs()) return;
  // The rows are laid out in device pixels and the whole scaled down to CSS
  // pixels, so that they meet on whole device pixels without a seam.
  Object.assign(screenRows.style, {
    width: width + 'px', height: height + 'px', transform: dpr === 1 ? '' : `scale(${1 / dpr})`,
  });
  for (const band of bands) {
    const h = band.rows * cellH;
    Object.assign(band.canvas.style, { top: band.first * cellH + 'px', width: width + 'px', height: h + 'px' });
    band.canvas.width = width; band.canvas.height = h;
    band.image = band.ctx.createImageData(width, h);
    band.pixels = new Uint32Array(band.image.data.buffer);
  }
  sized = true;
  buildMasks(geometry);
  paintAll();
}

// Now and whenever the room changes.
if (window.ResizeObserver) new ResizeObserver(() => fit()).observe(area);
window.addEventListener('resize', fit);

// --- Drawing: only what changed, into the pixels, then that rectangle.
function drawCell(index) {
  const { cellW, cellH } = geometry;
  const v = shown[index], code = v & 0xff, attr = v >> 8;
  const r = Math.floor(index / COLS), c = index % COLS;
  const bg = (attr >> 4) & 7;
  const fg = (attr & 0x80) && !blinkOn ? bg : attr & 15;
  const table = blendOf(fg, bg), mask = masks;
  const width = COLS * cellW, base = ((r % BAND) * cellH) * width + c * cellW, m = code * cellW * cellH;
  const pixels = bands[Math.floor(r / BAND)].pixels, ink = table[255];
  const cursorHere = cursor.visible && cursorOn && cursor.row === r + 1 && cursor.col === c + 1;
  const lineFrom = Math.floor(CURSOR_FIRST * cellH / GLYPH_H), lineTo = Math.floor((CURSOR_LAST + 1) * cellH / GLYPH_H);
  for (let y = 0; y < cellH; y++) {
    const row = base + y * width, my = m + y * cellW;
    if (cursorHere && y >= lineFrom && y < lineTo) pixels.fill(ink, row, row + cellW);
    else for (let x = 0; x < cellW; x++) pixels[row + x] = table[mask[my + x]];
  }
}
function paintAll() {
  if (!sized) return;
  for (let i = 0; i < CELLS; i++) drawCell(i);
  for (const band of bands) band.ctx.putImageData(band.image, 0, 0);
}
// Each row's changed columns, then that span of the row in its band.
function paint(indices) {
  if (!sized || !indices.length) return;
  const left = new Array(ROWS).fill(COLS), right = new Array(ROWS).fill(-1);
  for (const i of indices) {
    drawCell(i);
    const r = Math.floor(i / COLS), c = i % COLS;
    if (c < left[r]) left[r] = c;
    if (c > right[r]) right[r] = c;
  }
  const { cellW, cellH } = geometry;
  for (let r = 0; r < ROWS; r++) {
    if (right[r] < 0) continue;
    const band = bands[Math.floor(r / BAND)];
    band.ctx.putImageData(band.image, 0, 0, left[r] * cellW, (r % BAND) * cellH, (right[r] - left[r] + 1) * cellW, cellH);
  }
}

// Timers run only while something blinks, so an idle page sleeps; under
// reduced motion nothing blinks.
function updateTimers() {
  const anyBlink = !still() && shown.some((v) => v & 0x8000);
  if (anyBlink && !blinkTimer) {
    blinkTimer = setInterval(() => {
      blinkOn = !blinkOn;
      const blinking = [];
      shown.forEach((v, i) => { if (v & 0x8000) blinking.push(i); });
      paint(blinking);
    }, BLINK_MS);
  } else if (!anyBlink && blinkTimer) {
    clearInterval(blinkTimer); blinkTimer = null; blinkOn = true;
  }
  // A blink repaints the cursor's cell and nothing else.
  const cursorBlinks = cursor.visible && !still();
  if (cursorBlinks && !cursorTimer) {
    cursorTimer = setInterval(() => { cursorOn = !cursorOn; paint([cursorIndex()]); }, CURSOR_BLINK_MS);
  } else if (!cursorBlinks && cursorTimer) {
    clearInterval(cursorTimer); cursorTimer = null; cursorOn = true;
  }
}
if (motion) {
  motion.addEventListener('change', () => {
    blinkOn = true; cursorOn = true;
    if (!still()) shown.set(cells);
    updateTimers();
    paintAll();
  });
}

// Whether row r's new cells are its old ones turned left by one over some
// span (a banner's next frame), the rest of the row unchanged.
function turnedLeft(old, now, r) {
  const at = r * COLS;
  let first = 0, last = COLS - 1;
  while (first < COLS && old[at + first] === now[at + first]) first++;
  if (first === COLS) return false;
  while (old[at + last] === now[at + last]) last--;
  // The span [a, b] turned: now[i] = old[i + 1] for a <= i < b, and
  // now[b] = old[a]. From `first` on, the first condition holds up to end.
  let end = first;
  while (end < COLS - 1 && now[at + end] === old[at + end + 1]) end++;
  for (let a = first; a >= 0; a--) {
    if (a < first && now[at + a] !== old[at + a + 1]) break;
    for (let b = Math.max(last, a + 2); b <= end; b++) if (now[at + b] === old[at + a]) return true;
  }
  return false;
}

// --- The program presents: the cells that changed are drawn, the text copy
// and what a listener hears follow.
export function present(now, row, col, visible) {
  state.presents++;
  const dirty = [];
  let fresh = false;
  for (let r = 0; r < ROWS; r++) {
    const at = r * COLS;
    let differs = false;
    for (let c = 0; c < COLS && !differs; c++) differs = now[at + c] !== cells[at + c];
    if (!differs) continue;
    // A banner runs with no cursor shown; a line being edited can shift
    // left too (a character deleted), and is no banner.
    const turned = !visible && turnedLeft(cells, now, r);
    if (turned) bannerFrame(r);
    fresh = fresh || !turned;
    cells.set(now.subarray(at, at + COLS), at);
    // The text copy keeps a banner's first frame: a text that turns is no
    // use to a reader.
    if (!turned) mirrorRow(now, r);
    if (turned && still()) continue;
    for (let c = 0; c < COLS; c++) {
      if (shown[at + c] !== cells[at + c]) { shown[at + c] = cells[at + c]; dirty.push(at + c); }
    }
  }
  const moved = cursor.row !== row || cursor.col !== col || cursor.visible !== !!visible;
  if (moved) {
    dirty.push(cursorIndex());
    Object.assign(cursor, { row, col, visible: !!visible });
    cursorOn = true;   // a cursor that moves shows at once
    dirty.push(cursorIndex());
    mirrorCursor();    // the cursor's place is part of the copy
  }
  if (dirty.length) { paint(dirty); updateTimers(); }
  if (fresh || moved) scheduleAnnouncement();
}

// The run has ended: the cursor goes.
export function cursorOff() {
  cursor.visible = false;
  updateTimers();
  paint([cursorIndex()]);
}
