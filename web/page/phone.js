// What a phone types with: its own keyboard, through a text field, and the
// page's on-screen PC keyboard.
import { keyContract, leaveScreen, leavesScreen, modifierBits, press, pressChar } from './keys.js';
import { state } from './run.js';

const byId = (id) => document.getElementById(id);
const keysToggle = byId('keys-toggle'), typingToggle = byId('typing-toggle');
const keyboard = byId('keyboard'), typing = byId('typing');

// --- The phone's own keyboard: a text field whose input becomes keys. The
// field keeps a little text so that Backspace always has something to
// delete; what the keyboard does to it (characters typed, composed or
// replaced by a suggestion, characters deleted) is sent as the keys that
// make the same change. A change makes at most the presses the program's
// type-ahead holds (it would drop the rest): a megabyte pasted or inserted at
// once costs no more than a full type-ahead, and the field is reset after it.
const KEEP = '\u00a0\u00a0';
let typed = KEEP, composing = false;
function resetTyping() {
  typing.value = KEEP;
  typed = KEEP;
  typing.setSelectionRange(KEEP.length, KEEP.length);
}
// Sends the field's change as presses; false when it made more than the
// type-ahead holds and was cut short (the field is to be reset then).
function sendDifference() {
  const was = typed, now = typing.value;
  typed = now;
  if (!keyContract) return true;   // the program has not started: no press reaches it
  let same = 0;
  while (same < was.length && same < now.length && was[same] === now[same]) same++;
  let left = keyContract.typeAhead;
  for (let i = same; i < was.length; i++) {
    if (left-- === 0) return false;
    press('Backspace', 'Backspace', 0);
  }
  for (const ch of now.slice(same)) {
    if (left-- === 0) return false;
    pressChar(ch === '\u00a0' ? ' ' : ch);
  }
  return true;
}
typing.addEventListener('keydown', (event) => {
  if (event.isComposing || event.keyCode === 229) return;   // the input event tells
  if (leavesScreen(event)) { event.preventDefault(); leaveScreen(); return; }
  if (!state.ready || state.ended !== null) return;
  // Keys without a character (Enter, Backspace, the arrows, F1...) go as
  // they are; characters come through the input event.
  if ((event.key || '').length === 1 && !event.ctrlKey && !event.altKey) return;
  const answer = press(event.code || '', event.key || '', modifierBits(event));
  if (answer === keyContract.answers.key) event.preventDefault();
});
typing.addEventListener('compositionstart', () => { composing = true; });
typing.addEventListener('compositionend', () => { composing = false; sendDifference(); resetTyping(); });
typing.addEventListener('input', (event) => {
  if (event.inputType === 'insertLineBreak') { press('Enter', 'Enter', 0); resetTyping(); return; }
  if (composing || event.isComposing) return;
  const whole = sendDifference();
  if (!whole || typing.value.length < KEEP.length || typing.value.length > 16) resetTyping();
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
