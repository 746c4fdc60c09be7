// The program's screen as the page holds it: 80x25 cells, each the character
// in the low byte and the PC attribute in the high one, and the cursor.
export const COLS = 80, ROWS = 25, CELLS = COLS * ROWS;

// Code page 437 code -> character, taken from the program once it has loaded.
export const unicode = [];

// The program's screen, and the screen as shown: the same, but for a banner
// held still under reduced motion.
export const cells = new Uint16Array(CELLS), shown = new Uint16Array(CELLS);
export const cursor = { row: 1, col: 1, visible: false };
export const cursorIndex = () => (cursor.row - 1) * COLS + cursor.col - 1;

export function rowsOf(from) {
  const lines = [];
  for (let r = 0; r < ROWS; r++) {
    let line = '';
    for (let c = 0; c < COLS; c++) line += unicode[from[r * COLS + c] & 0xff];
    lines.push(line);
  }
  return lines;
}

// Reduced motion: nothing blinks, banners stand still.
export const motion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
export const still = () => !!(motion && motion.matches);
