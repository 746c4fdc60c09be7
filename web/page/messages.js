// Messages: one at a time, in plain words; and the status line beside the
// controls.
import { state } from './run.js';

const statusLine = document.getElementById('status'), message = document.getElementById('message');

export function status(text) {
  statusLine.textContent = text;
}

export function show(text, withRestart) {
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
export function fail(sentence) {
  if (state.failure) return;
  state.failure = sentence;
  status('Not started');
  show(sentence);
}

// How to serve the page, for a page opened from a file. index.html holds it,
// and says it itself where the page's modules do not load from a file at all.
export const fileMessage = document.getElementById('from-file').content.textContent;
