// The page around the WebAssembly program: it draws the 80x25 screen the
// program presents (screen.js), keeps a text copy of it for screen readers
// (screen_text.js), turns key events, the on-screen keyboard's and the phone
// keyboard's into presses for it (keys.js, phone.js), sounds its tones
// (sound.js) and wakes it from its waits. This module starts it all: the
// font, then the program, with what the program calls on the page. The
// program's side is src/devices/web/web_device.cpp.
import { CELLS, cells, cursor, rowsOf, shown, unicode } from './cells.js';
import { buildGlyphs, loadFont, rgba } from './glyphs.js';
import { offerRestart, setKeyContract, waitForPress } from './keys.js';
import { fail, fileMessage, show, status } from './messages.js';
import './phone.js';
import { program, state } from './run.js';
import { currentGeometry, cursorOff, fit, present } from './screen.js';
import { say } from './screen_text.js';
import { audioState, sound } from './sound.js';

document.documentElement.classList.remove('no-js');
status('Loading…');

// What tests read: the screen as text and attributes, the sounds asked for,
// the end of the run, what was announced, how the screen is scaled.
window.kelvara = Object.assign(state, {
  screenText() { return rowsOf(cells).join('\n'); },
  shownText() { return rowsOf(shown).join('\n'); },
  attrs() { return Array.from(cells, (v) => v >> 8); },
  cursor() { return Object.assign({}, cursor); },
  audioState,
  geometry: currentGeometry,
});

// A click on a control leaves the focus on the screen (the keyboard still
// reaches every control with Ctrl+] and Tab).
for (const button of document.querySelectorAll('#controls button')) {
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('mousedown', (event) => event.preventDefault());
}

// --- Starting: the font, then the program, which must be a browser's
// WebAssembly to start at all. Emscripten's kelvara.js takes the page's side
// from window.Module, and adds the program's exports to it.
window.Module = Object.assign(program, {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // Whatever stops the program says so once, in a sentence.
  onAbort(what) {
    if (location.protocol === 'file:') { fail(fileMessage); return; }
    if (!state.ready) {
      fail('Kelvara could not start: its program file, kelvara.wasm, did not load.');
      return;
    }
    status('Stopped');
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
  // The program starts once the glyph table is there. (addRunDependency and
  // removeRunDependency are kelvara.js's own.)
  preRun: [() => {
    addRunDependency('kelvara-font');
    fontLoaded.then(() => removeRunDependency('kelvara-font'), () => {});
  }],
  onRuntimeInitialized() {
    for (let code = 0; code < 256; code++) {
      const cp = program.ccall('kelvara_web_unicode', 'number', ['number'], [code]);
      unicode[code] = String.fromCodePoint(cp);
    }
    // The 16 colours of the PC's text mode, as RGBA bytes in little-endian words.
    for (let colour = 0; colour < 16; colour++) {
      const c = program.ccall('kelvara_web_colour', 'number', ['number'], [colour]);
      rgba[colour] = (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | (c >> 16)) >>> 0;
    }
    program.ccall('kelvara_web_key_contract', null, [], []);
    buildGlyphs();
    fit();
  },
  kelvaraWait: waitForPress,
  // The program's memory is kelvara.js's HEAPU16.
  kelvaraPresent(pointer, row, col, visible) {
    present(HEAPU16.subarray(pointer >> 1, (pointer >> 1) + CELLS), row, col, visible);
    if (!state.ready) {
      state.ready = true;
      status('Running');
      document.getElementById('screen-frame').focus();
    }
  },
  kelvaraKeyContract: setKeyContract,
  kelvaraLooking() { state.looks++; },
  kelvaraTone(frequency, ticks, seconds) {
    state.sounds.push({ kind: 'tone', frequency, ticks, seconds });
    sound(frequency, seconds);
  },
  // Line entry's short beep, as the console sounds it.
  kelvaraBeep(frequency, seconds) {
    state.sounds.push({ kind: 'beep', frequency, seconds });
    sound(frequency, seconds);
  },
  kelvaraEnded(exitStatus, internalError) {
    state.ended = exitStatus;
    cursorOff();
    status('Ended');
    offerRestart();
    show(internalError ? 'The program stopped with an internal error: ' + internalError + '.'
      : 'Kelvara has ended. Press Enter or the button to start it again.', true);
    say(internalError ? 'The program stopped.' : 'Kelvara has ended. Press Enter to start it again.');
  },
});

const fontLoaded = loadFont();
fontLoaded.catch(() => {
  fail(location.protocol === 'file:' ? fileMessage : 'Kelvara could not start: its screen font did not load.');
});
if (location.protocol === 'file:') {
  status('Opened from a file');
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
