// The page around the WebAssembly program: it draws the 80x25 screen the
// program presents, turns key events into presses for it, sounds its tones and
// wakes it from its waits. The program's side is src/devices/web/web_device.cpp.
'use strict';

(function () {
  const COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16;
  const WIDTH = COLS * CELL_W, HEIGHT = ROWS * CELL_H;
  // Blinking characters change every 16 frames of the VGA's 70 Hz, the cursor
  // every 8.
  const BLINK_MS = 16 * 1000 / 70, CURSOR_BLINK_MS = 8 * 1000 / 70;
  // The cursor's lines in a cell (the text mode's underline cursor).
  const CURSOR_FIRST = 13, CURSOR_LAST = 14;
  // Line entry's short beep: the BIOS bell's tone.
  const BEEP_HZ = 896, BEEP_SECONDS = 0.125;

  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const image = ctx.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const statusLine = document.getElementById('status');
  const message = document.getElementById('message');
  const muteButton = document.getElementById('mute');

  // What the page takes from the program once it has loaded (onRuntimeInitialized).
  let glyphs = null;                       // 256 * 144 bytes, 1 where a glyph has ink
  let unicode = [];                        // code page 437 code -> character
  let rgba = [];                           // PC colour -> its pixel, as the canvas stores it
  let keyContract = null;                  // the modifier bits and answers of kelvara_web_press
  const cells = new Uint16Array(ROWS * COLS);
  let cursor = { row: 1, col: 1, visible: false };
  let blinkOn = true, cursorOn = true, blinkTimer = null, cursorTimer = null;

  // What tests read: the screen as text and attributes, the sounds asked for,
  // the end of the run.
  const state = window.kelvara = {
    ready: false, sounds: [], ended: null, presents: 0, looks: 0, looksAtPress: 0,
    screenText() {
      const lines = [];
      for (let r = 0; r < ROWS; r++) {
        let line = '';
        for (let c = 0; c < COLS; c++) line += unicode[cells[r * COLS + c] & 0xff];
        lines.push(line);
      }
      return lines.join('\n');
    },
    attrs() {
      return Array.from(cells, v => v >> 8);
    },
    cursor() { return Object.assign({}, cursor); },
  };

  function show(text, withRestart) {
    message.hidden = false;
    message.textContent = text;
    if (withRestart) {
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'Start again';
      again.onclick = () => location.reload();
      message.appendChild(again);
      again.focus();
    }
  }

  // --- The glyphs: the font's 256 characters, read once into a bit table.
  async function loadFont() {
    const face = new FontFace('KelvaraVGA', 'url(fonts/Px_IBM_VGA9.ttf)');
    await face.load();
    document.fonts.add(face);
  }
  function buildGlyphs() {
    const scratch = document.createElement('canvas');
    scratch.width = CELL_W * 2; scratch.height = CELL_H * 3;
    const g = scratch.getContext('2d', { willReadFrequently: true });
    g.font = '16px KelvaraVGA';
    g.textBaseline = 'alphabetic';
    // Where the font puts a cell: the full block fills it exactly.
    const inkRows = (ch) => {
      g.fillStyle = '#000'; g.fillRect(0, 0, scratch.width, scratch.height);
      g.fillStyle = '#fff'; g.fillText(ch, CELL_W / 2, CELL_H * 2);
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
    const block = inkRows('\u2588');
    const dx = CELL_W / 2 - block.left, dy = CELL_H * 2 - block.top;
    const table = new Uint8Array(256 * CELL_W * CELL_H);
    for (let code = 0; code < 256; code++) {
      const ch = unicode[code];
      g.fillStyle = '#000'; g.fillRect(0, 0, CELL_W, CELL_H);
      g.fillStyle = '#fff'; g.fillText(ch, dx, dy);
      const d = g.getImageData(0, 0, CELL_W, CELL_H).data;
      for (let i = 0; i < CELL_W * CELL_H; i++) table[code * CELL_W * CELL_H + i] = d[i * 4] > 127 ? 1 : 0;
    }
    glyphs = table;
  }

  // --- Drawing.
  function drawCell(index) {
    const v = cells[index], code = v & 0xff, attr = v >> 8;
    const r = Math.floor(index / COLS), c = index % COLS;
    const bg = rgba[(attr >> 4) & 7];
    const fg = (attr & 0x80) && !blinkOn ? bg : rgba[attr & 15];
    const base = r * CELL_H * WIDTH + c * CELL_W;
    const g = code * CELL_W * CELL_H;
    const cursorHere = cursor.visible && cursorOn && cursor.row === r + 1 && cursor.col === c + 1;
    for (let y = 0; y < CELL_H; y++) {
      const row = base + y * WIDTH, gy = g + y * CELL_W;
      const solid = cursorHere && y >= CURSOR_FIRST && y <= CURSOR_LAST;
      for (let x = 0; x < CELL_W; x++) pixels[row + x] = solid || (glyphs && glyphs[gy + x]) ? fg : bg;
    }
  }
  function drawAll() {
    for (let i = 0; i < ROWS * COLS; i++) drawCell(i);
    ctx.putImageData(image, 0, 0);
  }
  function redrawCells(indices) {
    for (const i of indices) drawCell(i);
    ctx.putImageData(image, 0, 0);
  }

  // Timers run only while something blinks, so an idle page sleeps.
  function updateTimers() {
    const anyBlink = cells.some(v => v & 0x8000);
    if (anyBlink && !blinkTimer) {
      blinkTimer = setInterval(() => {
        blinkOn = !blinkOn;
        const blinking = [];
        cells.forEach((v, i) => { if (v & 0x8000) blinking.push(i); });
        redrawCells(blinking);
      }, BLINK_MS);
    } else if (!anyBlink && blinkTimer) {
      clearInterval(blinkTimer); blinkTimer = null; blinkOn = true;
    }
    if (cursor.visible && !cursorTimer) {
      cursorTimer = setInterval(() => {
        cursorOn = !cursorOn;
        redrawCells([(cursor.row - 1) * COLS + cursor.col - 1]);
      }, CURSOR_BLINK_MS);
    } else if (!cursor.visible && cursorTimer) {
      clearInterval(cursorTimer); cursorTimer = null; cursorOn = true;
    }
  }

  // --- Scaling: whole factors of device pixels where the window has room.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const room = (window.innerHeight - 80) * dpr, wide = (window.innerWidth - 16) * dpr;
    let factor = Math.floor(Math.min(wide / WIDTH, room / HEIGHT));
    if (factor < 1) factor = Math.max(0.25, Math.min(wide / WIDTH, room / HEIGHT));
    canvas.style.width = (WIDTH * factor / dpr) + 'px';
    canvas.style.height = (HEIGHT * factor / dpr) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // --- Sound: WebAudio, after the first key press allows it.
  let audio = null, audioEnd = 0, muted = false;
  function startAudio() {
    if (audio || !window.AudioContext) return;
    try { audio = new AudioContext(); } catch (e) { audio = null; }
  }
  function sound(frequency, seconds) {
    if (!audio || muted) return;
    if (audio.state === 'suspended') audio.resume();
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
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
    muteButton.setAttribute('aria-pressed', String(muted));
    canvas.focus();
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

  let restartOnEnter = false;
  window.addEventListener('keydown', (event) => {
    startAudio();
    if (state.ended !== null) {
      if (restartOnEnter && event.key === 'Enter') location.reload();
      return;
    }
    if (!state.ready || event.target === muteButton) return;
    const answer = pressToProgram(event.code || '', event.key || '', modifierBits(event));
    state.looksAtPress = state.looks;
    // A key of the program's, or Shift, Ctrl or Alt alone, which ends a Pause
    // and stays the browser's too.
    if (answer !== keyContract.answers.none) {
      // F11 and F12 stay the browser's too (full screen, its tools).
      if (answer === keyContract.answers.key && event.code !== 'F11' && event.code !== 'F12') {
        event.preventDefault();
      }
      wakeProgram();
    }
  });

  const fileMessage = 'This page was opened from a file, and the browser does not load ' +
    'WebAssembly from files. Serve the folder instead, for example:\n\n' +
    '    python3 -m http.server --bind 127.0.0.1 8000 --directory build-web/web\n\n' +
    'and open http://127.0.0.1:8000/';

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort(what) {
      statusLine.textContent = 'Stopped';
      show(location.protocol === 'file:' ? fileMessage :
        'The program stopped with an internal error (' + what + '). Reload the page to start again.');
    },
    // The program starts once the glyph table is there.
    preRun: [() => {
      addRunDependency('kelvara-font');
      fontLoaded.then(() => removeRunDependency('kelvara-font'));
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
      drawAll();
    },
    kelvaraWait(ms) {
      return new Promise((resolve) => {
        let timer = null;
        wake = () => { if (timer !== null) clearTimeout(timer); resolve(); };
        if (ms >= 0) timer = setTimeout(() => { wake = null; resolve(); }, ms);
      });
    },
    kelvaraPresent(pointer, row, col, visible) {
      state.presents++;
      const now = HEAPU16.subarray(pointer >> 1, (pointer >> 1) + ROWS * COLS);
      const changed = [];
      for (let i = 0; i < ROWS * COLS; i++) if (now[i] !== cells[i]) { cells[i] = now[i]; changed.push(i); }
      const old = (cursor.row - 1) * COLS + cursor.col - 1;
      const moved = cursor.row !== row || cursor.col !== col || cursor.visible !== !!visible;
      cursor = { row, col, visible: !!visible };
      if (moved) { changed.push(old, (row - 1) * COLS + col - 1); cursorOn = true; }
      if (changed.length) { redrawCells(changed); updateTimers(); }
      if (!state.ready) {
        state.ready = true;
        statusLine.textContent = 'Running';
        canvas.focus();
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
      statusLine.textContent = 'Ended';
      restartOnEnter = true;
      show(internalError ? 'The program stopped with an internal error: ' + internalError + '.'
        : 'Kelvara has ended. Press Enter or the button to start it again.', true);
    },
  };

  const fontLoaded = loadFont();
  fontLoaded.catch((error) => {
    show(location.protocol === 'file:' ? fileMessage : 'The screen font did not load: ' + error);
  });
  // A load that fails before the program starts (the WebAssembly fetch refused
  // from a file page, a missing file) says so instead of leaving a blank page.
  window.addEventListener('unhandledrejection', (event) => {
    if (state.ready) return;
    statusLine.textContent = 'Not started';
    show(location.protocol === 'file:' ? fileMessage :
      'The program could not be loaded: ' + (event.reason && event.reason.message || event.reason));
  });
  if (location.protocol === 'file:') {
    statusLine.textContent = 'Opened from a file';
    // Most browsers refuse a file page's fetches: say how to serve it then.
    fetch('kelvara.wasm').catch(() => { statusLine.textContent = 'Not started'; show(fileMessage); });
  }
})();
