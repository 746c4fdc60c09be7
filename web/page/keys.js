// Keys: the keyboard's events (and the on-screen keyboard's and the phone
// keyboard's) as presses for the program, and the program woken for them.
import { program, state } from './run.js';

const frame = document.getElementById('screen-frame'), typing = document.getElementById('typing');
const keysToggle = document.getElementById('keys-toggle');

// The modifier bits and answers of kelvara_web_press, and the most presses the
// program's type-ahead holds (typeAhead), from the program.
export let keyContract = null;

// --- Waking the program: one waiter at a time.
let wake = null;
function wakeProgram() {
  if (wake) { const w = wake; wake = null; w(); }
}
// The program's wait: over after `ms` (never, when negative) or at the next
// press that gives it a key, whichever comes first.
export function waitForPress(ms) {
  return new Promise((resolve) => {
    let timer = null;
    wake = () => { if (timer !== null) clearTimeout(timer); resolve(); };
    if (ms >= 0) timer = setTimeout(() => { wake = null; resolve(); }, ms);
  });
}

// Whether an event holds each modifier the program asks about, by the key
// contract's names; the bits are the program's.
const held = {
  shift: (event) => event.shiftKey,
  ctrl: (event) => event.ctrlKey,
  alt: (event) => event.altKey,
  numLock: (event) => event.getModifierState && event.getModifierState('NumLock'),
  capsLock: (event) => event.getModifierState && event.getModifierState('CapsLock'),
};
export function setKeyContract(contract) {
  for (const name of Object.keys(contract.modifiers)) {
    if (!held[name]) throw new Error('the page cannot tell the modifier ' + name);
  }
  if (!(contract.typeAhead > 0)) throw new Error('the program gave no type-ahead');
  keyContract = contract;
}
export function modifierBits(event) {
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
  const top = program.stackSave();
  const onStack = (text) => {
    const size = program.lengthBytesUTF8(text) + 1;
    const at = program.stackAlloc(size);
    program.stringToUTF8(text, at, size);
    return at;
  };
  try {
    return program._kelvara_web_press(onStack(code), onStack(key), bits);
  } finally {
    program.stackRestore(top);
  }
}
// A press from anywhere (the keyboard, an on-screen key, the phone's
// keyboard): the program's answer, and the program woken for it.
export function press(code, key, bits) {
  if (!state.ready || state.ended !== null) return keyContract ? keyContract.answers.none : 0;
  const answer = pressToProgram(code, key, bits);
  state.looksAtPress = state.looks;
  if (answer !== keyContract.answers.none) wakeProgram();
  return answer;
}
export function pressChar(ch) {
  if (ch === ' ') return press('Space', ' ', 0);
  if (ch === '\n') return press('Enter', 'Enter', 0);
  return press('', ch, 0);
}

// The key that leaves the screen for the page's controls: the program never
// has a use for Ctrl+] (it reaches it as no key at all).
export const leavesScreen = (event) => event.code === 'BracketRight' && event.ctrlKey && !event.altKey &&
  !event.metaKey && !event.shiftKey;
export function leaveScreen() {
  keysToggle.focus();
}
// Whether a key event is the screen's: aimed at the screen, or at no control
// (the focus on the page's body). The window and the document, and nodes
// outside the page, are none of its elements and not the screen's.
const onScreen = (target) => target === null || target === document.body ||
  target === document.documentElement || (target instanceof Node && frame.contains(target));

// Once the program has ended, Enter starts it again.
let restartOnEnter = false;
export function offerRestart() {
  restartOnEnter = true;
}

window.addEventListener('keydown', (event) => {
  if (event.target === typing) return;   // the phone keyboard's field (phone.js)
  if (!onScreen(event.target)) return;   // the page's controls keep their keys
  if (leavesScreen(event)) {
    event.preventDefault();
    leaveScreen();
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
