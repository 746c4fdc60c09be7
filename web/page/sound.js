// Sound: WebAudio once a key has been pressed, the context running only while
// a tone is queued; and the Sound button, which mutes it.
let audio = null, audioEnd = 0, muted = false, suspendTimer = null;

export const audioState = () => (audio ? audio.state : 'none');

export function sound(frequency, seconds) {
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

const muteButton = document.getElementById('mute');
muteButton.addEventListener('click', () => {
  muted = !muted;
  muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
  muteButton.setAttribute('aria-pressed', String(muted));
});
