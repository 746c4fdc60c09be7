// The page around the WebAssembly program: it draws the 80x25 screen the
// program presents, keeps a text copy of it for screen readers, turns key
// events (and the on-screen keyboard's and the phone keyboard's) into presses
// for it, sounds its tones and wakes it from its waits. The program's side is
// src/devices/web/web_device.cpp.
'use strict';

(function () {
  const COLS = 80, ROWS = 25, CELLS = COLS * ROWS, GLYPH_W = 9, GLYPH_H = 16;
  // Blinking characters change every 16 frames of the VGA's 70 Hz, the cursor
  // every 8.
  const BLINK_MS = 16 * 1000 / 70, CURSOR_BLINK_MS = 8 * 1000 / 70;
  // The cursor's lines in a glyph (the text mode's underline cursor).
  const CURSOR_FIRST = 13, CURSOR_LAST = 14;
  // Line entry's short beep: the BIOS bell's tone.
  const BEEP_HZ = 896, BEEP_SECONDS = 0.125;
  // A whole number of device pixels per glyph pixel is used while it fills at
  // least this share of the room; below it, a fractional scale.
  const WHOLE_SCALE_SHARE = 0.85;
  // What is announced waits this long after the screen last changed, so that
  // a screen drawn in several steps is announced once, and a banner (a row
  // that changes at every frame) is known before it could be read out.
  const ANNOUNCE_MS = 300;
  // The screen-text copy follows the screen at most this often.
  const MIRROR_MS = 150;

  const byId = (id) => document.getElementById(id);
  const area = byId('screen-area'), frame = byId('screen-frame'), screenRows = byId('screen');
  const mirror = byId('mirror'), announcer = byId('announce');
  const statusLine = byId('status'), message = byId('message');
  const muteButton = byId('mute'), copyButton = byId('copy');
  const keysToggle = byId('keys-toggle'), typingToggle = byId('typing-toggle');
  const keyboard = byId('keyboard'), typing = byId('typing');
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
  document.documentElement.classList.remove('no-js');
  statusLine.textContent = 'Loading…';

  const motion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  const still = () => !!(motion && motion.matches);

  // What the page takes from the program once it has loaded (onRuntimeInitialized).
  let glyphs = null;                       // 256 * 144 bytes, 1 where a glyph has ink
  const unicode = [];                      // code page 437 code -> character
  const rgba = [];                         // PC colour -> its pixel, as the canvas stores it
  let keyContract = null;                  // the modifier bits and answers of kelvara_web_press
  // The program's screen, and the screen as shown: the same, but for a banner
  // held still under reduced motion.
  const cells = new Uint16Array(CELLS), shown = new Uint16Array(CELLS);
  let cursor = { row: 1, col: 1, visible: false };
  let blinkOn = true, cursorOn = true, blinkTimer = null, cursorTimer = null;

  // What tests read: the screen as text and attributes, the sounds asked for,
  // the end of the run, what was announced, how the screen is scaled.
  const state = window.kelvara = {
    ready: false, sounds: [], ended: null, presents: 0, looks: 0, looksAtPress: 0,
    announcements: [], failure: null,
    screenText() { return rowsOf(cells).join('\n'); },
    shownText() { return rowsOf(shown).join('\n'); },
    attrs() { return Array.from(cells, (v) => v >> 8); },
    cursor() { return Object.assign({}, cursor); },
    audioState() { return audio ? audio.state : 'none'; },
    geometry() { return Object.assign({}, geometry); },
  };

  function rowsOf(from) {
    const lines = [];
    for (let r = 0; r < ROWS; r++) {
      let line = '';
      for (let c = 0; c < COLS; c++) line += unicode[from[r * COLS + c] & 0xff];
      lines.push(line);
    }
    return lines;
  }

  // --- Messages: one at a time, in plain words.
  function show(text, withRestart) {
    message.hidden = false;
    message.textContent = text;
    if (withRestart) {
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'Start again';
      again.onclick = () => location.reload();
      message.appendChild(again);
    }
  }
  // A start that failed: said once, whatever else reports it too.
  function fail(sentence) {
    if (state.failure) return;
    state.failure = sentence;
    statusLine.textContent = 'Not started';
    show(sentence);
  }
  const fileMessage = 'This page was opened from a file, and the browser does not load ' +
    'WebAssembly from files. Serve the folder instead, for example:\n\n' +
    '    python3 -m http.server --bind 127.0.0.1 8000 --directory build-web/web\n\n' +
    'and open http://127.0.0.1:8000/';

  // --- The glyphs: the font's 256 characters, read once into a bit table.
  async function loadFont() {
    const face = new FontFace('KelvaraVGA', 'url(fonts/Px_IBM_VGA9.ttf)');
    await face.load();
    document.fonts.add(face);
  }
  function buildGlyphs() {
    const scratch = document.createElement('canvas');
    scratch.width = GLYPH_W * 2; scratch.height = GLYPH_H * 3;
    const g = scratch.getContext('2d', { willReadFrequently: true });
    g.font = '16px KelvaraVGA';
    g.textBaseline = 'alphabetic';
    // Where the font puts a cell: the full block fills it exactly.
    const inkCorner = (ch) => {
      g.fillStyle = '#000'; g.fillRect(0, 0, scratch.width, scratch.height);
      g.fillStyle = '#fff'; g.fillText(ch, GLYPH_W / 2, GLYPH_H * 2);
      const d = g.getImageData(0, 0, scratch.width, scratch.height).data;
      let top = -1, left = -1;
      for (let y = 0; y < scratch.height && top < 0; y++) {
        for (let x = 0; x < scratch.width; x++) if (d[(y * scratch.width + x) * 4] > 127) { top = y; break; }
      }
      for (let x = 0; x < scratch.width && left < 0; x++) {
        for (let y = 0; y < scratch.height; y++) if (d[(y * scratch.width + x) * 4] > 127) { left = x; break; }
      }
      return { top, left };
    };
    const block = inkCorner('\u2588');
    const dx = GLYPH_W / 2 - block.left, dy = GLYPH_H * 2 - block.top;
    const table = new Uint8Array(256 * GLYPH_W * GLYPH_H);
    for (let code = 0; code < 256; code++) {
      g.fillStyle = '#000'; g.fillRect(0, 0, GLYPH_W, GLYPH_H);
      g.fillStyle = '#fff'; g.fillText(unicode[code], dx, dy);
      const d = g.getImageData(0, 0, GLYPH_W, GLYPH_H).data;
      for (let i = 0; i < GLYPH_W * GLYPH_H; i++) table[code * GLYPH_W * GLYPH_H + i] = d[i * 4] > 127 ? 1 : 0;
    }
    glyphs = table;
  }

  // --- Scale. Each cell is cellW x cellH device pixels, the same for every
  // cell, so the grid stays even. With a whole factor the glyph pixels are
  // squares of device pixels; otherwise each glyph is resampled to the cell by
  // the area its pixels cover there (as the font's outlines drawn at that size
  // would be), with the edges firmed up so the strokes stay crisp.
  let geometry = { cellW: GLYPH_W, cellH: GLYPH_H, dpr: 1, whole: true };
  let masks = null;            // 256 glyphs of cellW * cellH coverages, 0..255
  let sized = false;
  const blends = new Map();    // fg * 16 + bg -> 256 pixels, coverage to colour

  function axisWeights(cells, glyphCells) {
    // weights[d][g]: the share of device pixel d covered by glyph pixel g.
    const scale = cells / glyphCells, weights = [];
    for (let d = 0; d < cells; d++) {
      const from = d / scale, to = (d + 1) / scale, w = new Float32Array(glyphCells);
      for (let g = Math.floor(from); g < Math.min(glyphCells, Math.ceil(to)); g++) {
        w[g] = (Math.min(to, g + 1) - Math.max(from, g)) * scale;
      }
      weights.push(w);
    }
    return weights;
  }
  function buildMasks() {
    const { cellW, cellH, whole } = geometry;
    const size = cellW * cellH;
    masks = new Uint8Array(256 * size);
    if (whole) {
      const k = cellW / GLYPH_W;
      for (let code = 0; code < 256; code++) {
        for (let y = 0; y < cellH; y++) {
          for (let x = 0; x < cellW; x++) {
            const bit = glyphs[code * GLYPH_W * GLYPH_H + Math.floor(y / k) * GLYPH_W + Math.floor(x / k)];
            masks[code * size + y * cellW + x] = bit ? 255 : 0;
          }
        }
      }
      return;
    }
    const wx = axisWeights(cellW, GLYPH_W), wy = axisWeights(cellH, GLYPH_H);
    for (let code = 0; code < 256; code++) {
      const g = code * GLYPH_W * GLYPH_H;
      for (let y = 0; y < cellH; y++) {
        for (let x = 0; x < cellW; x++) {
          let cover = 0;
          for (let gy = 0; gy < GLYPH_H; gy++) {
            if (!wy[y][gy]) continue;
            for (let gx = 0; gx < GLYPH_W; gx++) {
              if (wx[x][gx] && glyphs[g + gy * GLYPH_W + gx]) cover += wy[y][gy] * wx[x][gx];
            }
          }
          // Firmer edges: a pixel mostly covered is ink, one barely touched is not.
          const firm = Math.min(1, Math.max(0, (cover - 0.5) * 1.6 + 0.5));
          masks[code * size + y * cellW + x] = Math.round(firm * 255);
        }
      }
    }
  }
  function blendOf(fg, bg) {
    const key = fg * 16 + bg;
    let table = blends.get(key);
    if (!table) {
      table = new Uint32Array(256);
      const f = rgba[fg], b = rgba[bg];
      for (let a = 0; a < 256; a++) {
        let pixel = 0xff000000;
        for (let shift = 0; shift < 24; shift += 8) {
          const fc = (f >>> shift) & 0xff, bc = (b >>> shift) & 0xff;
          pixel |= Math.round(bc + (fc - bc) * a / 255) << shift;
        }
        table[a] = pixel >>> 0;
      }
      blends.set(key, table);
    }
    return table;
  }

  function fit() {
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
    if (!changed || !glyphs) return;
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
    buildMasks();
    paintAll();
  }

  // --- Drawing: only what changed, into the pixels, then that rectangle.
  function drawCell(index) {
    const { cellW, cellH } = geometry;
    const v = shown[index], code = v & 0xff, attr = v >> 8;
    const r = Math.floor(index / COLS), c = index % COLS;
    const bg = (attr >> 4) & 7;
    const fg = (attr & 0x80) && !blinkOn ? bg : attr & 15;
    const table = blendOf(fg, bg);
    const width = COLS * cellW, base = ((r % BAND) * cellH) * width + c * cellW, m = code * cellW * cellH;
    const pixels = bands[Math.floor(r / BAND)].pixels, ink = table[255];
    const cursorHere = cursor.visible && cursorOn && cursor.row === r + 1 && cursor.col === c + 1;
    const lineFrom = Math.floor(CURSOR_FIRST * cellH / GLYPH_H), lineTo = Math.floor((CURSOR_LAST + 1) * cellH / GLYPH_H);
    for (let y = 0; y < cellH; y++) {
      const row = base + y * width, my = m + y * cellW;
      if (cursorHere && y >= lineFrom && y < lineTo) pixels.fill(ink, row, row + cellW);
      else for (let x = 0; x < cellW; x++) pixels[row + x] = table[masks[my + x]];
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
  const cursorIndex = () => (cursor.row - 1) * COLS + cursor.col - 1;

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
  let rowTurns = new Uint8Array(ROWS);   // banner frames seen on each row since the last announcement
  function present(now, row, col, visible) {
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
      if (turned && rowTurns[r] < 255) rowTurns[r]++;
      fresh = fresh || !turned;
      cells.set(now.subarray(at, at + COLS), at);
      // The text copy keeps a banner's first frame: a text that turns is no
      // use to a reader.
      if (!turned) {
        mirrorCells.set(now.subarray(at, at + COLS), at);
        mirrorRows |= 1 << r;
      }
      if (turned && still()) continue;
      for (let c = 0; c < COLS; c++) {
        if (shown[at + c] !== cells[at + c]) { shown[at + c] = cells[at + c]; dirty.push(at + c); }
      }
    }
    const moved = cursor.row !== row || cursor.col !== col || cursor.visible !== !!visible;
    if (moved) {
      dirty.push(cursorIndex());
      cursor = { row, col, visible: !!visible };
      cursorOn = true;   // a cursor that moves shows at once
      dirty.push(cursorIndex());
      mirrorRows |= 1;   // the cursor's place is part of the copy
    }
    if (dirty.length) { paint(dirty); updateTimers(); }
    if (mirrorRows) scheduleMirror();
    if (fresh || moved) scheduleAnnouncement();
  }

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
  const isDrawing = (ch) => ch >= '\u2500' && ch <= '\u259f';
  function scheduleMirror() {
    if (!mirrorTimer) mirrorTimer = setTimeout(updateMirror, MIRROR_MS);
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
  const clean = (line) => [...line].map((ch) => (isDrawing(ch) || ch === '\u0000' ? ' ' : ch)).join('')
    .replace(/\s+/g, ' ').trim();
  // Each change but a banner's frame starts the wait again.
  function scheduleAnnouncement() {
    if (announceTimer) clearTimeout(announceTimer);
    announceTimer = setTimeout(announce, ANNOUNCE_MS);
  }
  function say(text) {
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

  // --- Fit to the window, now and whenever the room changes.
  if (window.ResizeObserver) new ResizeObserver(() => fit()).observe(area);
  window.addEventListener('resize', fit);

  // --- Sound: WebAudio once a key has been pressed, the context running only
  // while a tone is queued.
  let audio = null, audioEnd = 0, muted = false, suspendTimer = null;
  function sound(frequency, seconds) {
    if (muted || !window.AudioContext) return;
    if (!audio) {
      try { audio = new AudioContext(); } catch (e) { audio = null; return; }
    }
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    const now = audio.currentTime;
    // The console queues tones back to back: one that follows a tone still
    // sounding starts where that one ends.
    const start = audioEnd > now && audioEnd - now < 0.25 ? audioEnd : now;
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = frequency;
    gain.gain.value = 0.08;
    osc.connect(gain).connect(audio.destination);
    osc.start(start);
    osc.stop(start + seconds);
    audioEnd = start + seconds;
    scheduleSuspend();
  }
  function scheduleSuspend() {
    if (suspendTimer) clearTimeout(suspendTimer);
    const left = Math.max(0, audioEnd - audio.currentTime);
    suspendTimer = setTimeout(() => {
      suspendTimer = null;
      if (audio.currentTime < audioEnd) { scheduleSuspend(); return; }
      audio.suspend().catch(() => {});
    }, left * 1000 + 120);
  }
  // A click on a control leaves the focus on the screen (the keyboard still
  // reaches every control with Ctrl+] and Tab).
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
    muteButton.setAttribute('aria-pressed', String(muted));
  });

  // --- Copy: the screen's 25 rows of 80 characters.
  copyButton.addEventListener('click', async () => {
    const text = state.screenText().replace(/\u0000/g, ' ');
    try {
      await navigator.clipboard.writeText(text);
      statusLine.textContent = 'Copied';
    } catch (e) {
      // Without the clipboard: the text copy selected, for the browser's own copy.
      const range = document.createRange();
      range.selectNodeContents(mirror);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      statusLine.textContent = 'Selected: copy it with the browser';
    }
  });

  // --- Waking the program: one waiter at a time.
  let wake = null;
  function wakeProgram() {
    if (wake) { const w = wake; wake = null; w(); }
  }

  // --- Keys.
  // Whether an event holds each modifier the program asks about, by the key
  // contract's names; the bits are the program's.
  const held = {
    shift: (event) => event.shiftKey,
    ctrl: (event) => event.ctrlKey,
    alt: (event) => event.altKey,
    numLock: (event) => event.getModifierState && event.getModifierState('NumLock'),
    capsLock: (event) => event.getModifierState && event.getModifierState('CapsLock'),
  };
  function modifierBits(event) {
    let bits = 0;
    for (const [name, bit] of Object.entries(keyContract.modifiers)) {
      if (held[name](event)) bits |= bit;
    }
    return bits;
  }
  // A press for the program, answered at once. Not through ccall: while the
  // program waits (suspended by ASYNCIFY), ccall takes that wait for one of the
  // call's own and returns a promise instead of the answer, leaving its strings
  // on the stack.
  function pressToProgram(code, key, bits) {
    const top = Module.stackSave();
    const onStack = (text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const at = Module.stackAlloc(size);
      Module.stringToUTF8(text, at, size);
      return at;
    };
    try {
      return Module._kelvara_web_press(onStack(code), onStack(key), bits);
    } finally {
      Module.stackRestore(top);
    }
  }
  // A press from anywhere (the keyboard, an on-screen key, the phone's
  // keyboard): the program's answer, and the program woken for it.
  function press(code, key, bits) {
    if (!state.ready || state.ended !== null) return keyContract ? keyContract.answers.none : 0;
    const answer = pressToProgram(code, key, bits);
    state.looksAtPress = state.looks;
    if (answer !== keyContract.answers.none) wakeProgram();
    return answer;
  }
  function pressChar(ch) {
    if (ch === ' ') return press('Space', ' ', 0);
    if (ch === '\n') return press('Enter', 'Enter', 0);
    return press('', ch, 0);
  }

  // The key that leaves the screen for the page's controls: the program never
  // has a use for Ctrl+] (it reaches it as no key at all).
  const leavesScreen = (event) => event.code === 'BracketRight' && event.ctrlKey && !event.altKey &&
    !event.metaKey && !event.shiftKey;
  const onScreen = (target) => target === frame || frame.contains(target) || target === document.body ||
    target === document.documentElement || target === null;

  let restartOnEnter = false;
  window.addEventListener('keydown', (event) => {
    if (event.target === typing) return;   // the phone keyboard's field, below
    if (!onScreen(event.target)) return;   // the page's controls keep their keys
    if (leavesScreen(event)) {
      event.preventDefault();
      keysToggle.focus();
      return;
    }
    if (state.ended !== null) {
      if (restartOnEnter && event.key === 'Enter') location.reload();
      return;
    }
    if (!state.ready || event.isComposing || event.keyCode === 229) return;
    const answer = press(event.code || '', event.key || '', modifierBits(event));
    // A key of the program's, or Shift, Ctrl or Alt alone, which ends a Pause
    // and stays the browser's too. F11 and F12 stay the browser's too (full
    // screen, its tools).
    if (answer === keyContract.answers.key && event.code !== 'F11' && event.code !== 'F12') {
      event.preventDefault();
    }
  });

  // --- The phone's own keyboard: a text field whose input becomes keys. The
  // field keeps a little text so that Backspace always has something to
  // delete; what the keyboard does to it (characters typed, composed or
  // replaced by a suggestion, characters deleted) is sent as the keys that
  // make the same change.
  const KEEP = '\u00a0\u00a0';
  let typed = KEEP, composing = false;
  function resetTyping() {
    typing.value = KEEP;
    typed = KEEP;
    typing.setSelectionRange(KEEP.length, KEEP.length);
  }
  function sendDifference() {
    const now = typing.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
    for (let i = same; i < typed.length; i++) press('Backspace', 'Backspace', 0);
    for (const ch of now.slice(same)) pressChar(ch === '\u00a0' ? ' ' : ch);
    typed = now;
  }
  typing.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229) return;   // the input event tells
    if (leavesScreen(event)) { event.preventDefault(); keysToggle.focus(); return; }
    if (!state.ready || state.ended !== null) return;
    // Keys without a character (Enter, Backspace, the arrows, F1...) go as
    // they are; characters come through the input event.
    if (event.key.length === 1 && !event.ctrlKey && !event.altKey) return;
    const answer = press(event.code || '', event.key || '', modifierBits(event));
    if (answer === keyContract.answers.key) event.preventDefault();
  });
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => { composing = false; sendDifference(); resetTyping(); });
  typing.addEventListener('input', (event) => {
    if (event.inputType === 'insertLineBreak') { press('Enter', 'Enter', 0); resetTyping(); return; }
    if (composing || event.isComposing) return;
    sendDifference();
    if (typing.value.length < KEEP.length || typing.value.length > 16) resetTyping();
  });
  typingToggle.addEventListener('click', () => {
    const on = typing.hidden;
    typing.hidden = !on;
    typingToggle.setAttribute('aria-pressed', String(on));
    if (on) { resetTyping(); typing.focus(); }
  });

  // --- The on-screen keyboard: a PC key on each button, named as the key is
  // named everywhere else (1, E, Enter, Esc, Backspace, Left, F1, Ctrl+C).
  // Tapping one leaves the focus where it is, so no phone keyboard comes up.
  const K = (name, code, key, extra = {}) => Object.assign({ name, code, key }, extra);
  const digit = (d) => K(d, 'Digit' + d, d);
  const letter = (l) => K(l, 'Key' + l, l);
  const named = (name, code, label) => K(name, code, code, { label });
  const common = {
    space: K('Space', 'Space', ' ', { wide: true }), enter: named('Enter', 'Enter'),
    backspace: named('Backspace', 'Backspace'), esc: named('Esc', 'Escape'), tab: named('Tab', 'Tab'),
    del: named('Delete', 'Delete', 'Del'), ins: named('Insert', 'Insert', 'Ins'),
  };
  const layers = {
    '123': [
      digit('7'), digit('8'), digit('9'), K('.', 'Period', '.'), K('E', 'KeyE', 'E'), common.backspace,
      digit('4'), digit('5'), digit('6'), K('-', 'Minus', '-'), K('D', 'KeyD', 'D'), common.del,
      digit('1'), digit('2'), digit('3'), K('+', 'Equal', '+', { shift: true }), K('&', 'Digit7', '&', { shift: true }), common.ins,
      digit('0'), common.space, common.esc, common.tab, common.enter,
    ],
    ABC: [
      ...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').map(letter),
      K(',', 'Comma', ','), K('"', 'Quote', '"', { shift: true }), common.space, common.backspace, common.enter,
    ],
    Fn: [
      ...[1, 2, 3, 4, 5].map((n) => named('F' + n, 'F' + n)), named('Home', 'Home'),
      ...[6, 7, 8, 9, 10].map((n) => named('F' + n, 'F' + n)), named('End', 'End'),
      K('Ctrl+C', 'KeyC', 'c', { ctrl: true }), K('Shift', 'ShiftLeft', 'Shift', { alone: true, label: 'Shift alone' }),
      common.ins, named('Up', 'ArrowUp', '\u2191'), common.del, named('PageUp', 'PageUp', 'PgUp'),
      common.esc, common.tab, named('Left', 'ArrowLeft', '\u2190'), named('Down', 'ArrowDown', '\u2193'),
      named('Right', 'ArrowRight', '\u2192'), named('PageDown', 'PageDown', 'PgDn'),
    ],
  };
  function keyButton(keyDef) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = keyDef.label || keyDef.name;
    if (keyDef.label) button.setAttribute('aria-label', keyDef.name);
    if (keyDef.wide) button.classList.add('wide');
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (!keyContract) return;
      const { shift, ctrl } = keyContract.modifiers;
      press(keyDef.code, keyDef.key, (keyDef.shift || keyDef.alone ? shift : 0) | (keyDef.ctrl ? ctrl : 0));
    });
    return button;
  }
  const layerKeys = [];
  for (const [name, keys] of Object.entries(layers)) {
    const layer = document.createElement('div');
    layer.className = 'layer';
    layer.dataset.layer = name;
    layer.setAttribute('role', 'group');
    layer.setAttribute('aria-label', name === 'Fn' ? 'Function and cursor keys' : name === 'ABC' ? 'Letters' : 'Numbers');
    keys.forEach((keyDef) => layer.appendChild(keyButton(keyDef)));
    layer.hidden = name !== '123';
    keyboard.appendChild(layer);
  }
  const switches = document.createElement('div');
  switches.className = 'layer';
  for (const name of Object.keys(layers)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'layer-key wide';
    button.textContent = name;
    button.setAttribute('aria-label', name === 'Fn' ? 'Function and cursor keys' : name === 'ABC' ? 'Letters' : 'Numbers');
    button.setAttribute('aria-pressed', String(name === '123'));
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      for (const layer of keyboard.querySelectorAll('[data-layer]')) layer.hidden = layer.dataset.layer !== name;
      layerKeys.forEach((b) => b.setAttribute('aria-pressed', String(b === button)));
    });
    layerKeys.push(button);
    switches.appendChild(button);
  }
  keyboard.appendChild(switches);
  function showKeyboard(on) {
    keyboard.hidden = !on;
    keysToggle.setAttribute('aria-pressed', String(on));
  }
  keysToggle.addEventListener('click', () => showKeyboard(keyboard.hidden));
  // On a touch screen the keys are there from the start.
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showKeyboard(true);

  // --- Starting: the font, then the program, which must be a browser's
  // WebAssembly to start at all.
  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Whatever stops the program says so once, in a sentence.
    onAbort(what) {
      if (location.protocol === 'file:') { fail(fileMessage); return; }
      if (!state.ready) {
        fail('Kelvara could not start: its program file, kelvara.wasm, did not load.');
        return;
      }
      statusLine.textContent = 'Stopped';
      show('The program stopped with an internal error. Reload the page to start it again.');
      console.warn(what);
    },
    // The program fetched here, so that a missing or damaged file is told
    // apart and said in plain words.
    instantiateWasm(imports, receive) {
      fetch('kelvara.wasm').then((response) => {
        if (!response.ok) throw new Error('missing');
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.instantiate(bytes, imports).catch(() => { throw new Error('damaged'); }))
        .then((result) => receive(result.instance, result.module), (error) => {
          if (location.protocol === 'file:') fail(fileMessage);
          else if (error.message === 'missing') fail('Kelvara could not start: its program file, kelvara.wasm, is missing from this site.');
          else if (error.message === 'damaged') fail('Kelvara could not start: its program file, kelvara.wasm, is damaged.');
          else fail('Kelvara could not start: its program file, kelvara.wasm, could not be fetched.');
        });
      return {};
    },
    // The program starts once the glyph table is there.
    preRun: [() => {
      addRunDependency('kelvara-font');
      fontLoaded.then(() => removeRunDependency('kelvara-font'), () => {});
    }],
    onRuntimeInitialized() {
      for (let code = 0; code < 256; code++) {
        const cp = Module.ccall('kelvara_web_unicode', 'number', ['number'], [code]);
        unicode[code] = String.fromCodePoint(cp);
      }
      // The 16 colours of the PC's text mode, as RGBA bytes in little-endian words.
      for (let colour = 0; colour < 16; colour++) {
        const c = Module.ccall('kelvara_web_colour', 'number', ['number'], [colour]);
        rgba[colour] = (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | (c >> 16)) >>> 0;
      }
      Module.ccall('kelvara_web_key_contract', null, [], []);
      buildGlyphs();
      fit();
    },
    kelvaraWait(ms) {
      return new Promise((resolve) => {
        let timer = null;
        wake = () => { if (timer !== null) clearTimeout(timer); resolve(); };
        if (ms >= 0) timer = setTimeout(() => { wake = null; resolve(); }, ms);
      });
    },
    kelvaraPresent(pointer, row, col, visible) {
      present(HEAPU16.subarray(pointer >> 1, (pointer >> 1) + CELLS), row, col, visible);
      if (!state.ready) {
        state.ready = true;
        statusLine.textContent = 'Running';
        frame.focus();
      }
    },
    kelvaraKeyContract(contract) {
      for (const name of Object.keys(contract.modifiers)) {
        if (!held[name]) throw new Error('the page cannot tell the modifier ' + name);
      }
      keyContract = contract;
    },
    kelvaraLooking() { state.looks++; },
    kelvaraTone(frequency, ticks, seconds) {
      state.sounds.push({ kind: 'tone', frequency, ticks, seconds });
      sound(frequency, seconds);
    },
    kelvaraBeep() {
      state.sounds.push({ kind: 'beep' });
      sound(BEEP_HZ, BEEP_SECONDS);
    },
    kelvaraEnded(status, internalError) {
      state.ended = status;
      cursor.visible = false;
      updateTimers();
      paint([cursorIndex()]);
      statusLine.textContent = 'Ended';
      restartOnEnter = true;
      show(internalError ? 'The program stopped with an internal error: ' + internalError + '.'
        : 'Kelvara has ended. Press Enter or the button to start it again.', true);
      say(internalError ? 'The program stopped.' : 'Kelvara has ended. Press Enter to start it again.');
    },
  };

  const fontLoaded = loadFont();
  fontLoaded.catch(() => {
    fail(location.protocol === 'file:' ? fileMessage : 'Kelvara could not start: its screen font did not load.');
  });
  if (location.protocol === 'file:') {
    statusLine.textContent = 'Opened from a file';
    // Most browsers refuse a file page's fetches: say how to serve it then.
    fetch('kelvara.wasm').catch(() => fail(fileMessage));
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Kelvara needs WebAssembly, which this browser does not have.');
  } else {
    const script = document.createElement('script');
    script.src = 'kelvara.js';
    script.onerror = () => fail('Kelvara could not start: its program file, kelvara.js, did not load.');
    document.body.appendChild(script);
  }
  // Offline: the page's files kept by a service worker, once one is there.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => { state.offlineReady = true; }, (error) => console.warn('no offline copy: ' + error));
  }
  fit();
})();
