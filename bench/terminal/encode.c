/* The minimal encoder: the fewest bytes that draw a screen on a cleared
 * terminal of the ECMA-48 kind that tmux is (erasing fills in the current
 * background), the anchor of kelvara's full redraws.
 *   encode DUMP MODE   prints the byte count of the frame for the screen of
 *                      DUMP (a "dump attrs" of kelvara-replay) in the colours
 *                      of MODE: rgb (the PC palette as 38;2;R;G;B), 256 (its
 *                      nearest entries 16-255 as 38;5;N) or 16 (ANSI 30-37 and
 *                      90-97).
 * The frame: one SGR with the clear's background and "ESC[H ESC[J" (the
 * background that costs least, of the eight), then per row the cheapest of,
 * at every cell: leaving it (it is right already: a blank in the clear's
 * background), writing it (its glyph, after a move if the cursor is not
 * there, after an SGR with only the colours that change; a blank needs only
 * its background), erasing a run of blanks of one background from it (ECH,
 * "ESC[nX") or the rest of the row (EL, "ESC[K"). A move is a cursor position
 * (ESC[r;cH) to start a row, else the shorter of ESC[nC and ESC[cG. The
 * colours carry from row to row. Found by dynamic programming over the cells
 * and the current colours: no encoder of these operations does better.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRows = 25, kCols = 80, kUnknown = 16, kStates = 17 * 8 };

static int glyphBytes[kRows][kCols], blank[kRows][kCols], fgOf[kRows][kCols], bgOf[kRows][kCols];
static const char* mode;

static const int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
static const int kFixed[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

static int Digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}
/* The length of the SGR parameter setting PC colour c as the foreground (or background). */
static int ParamLength(int c, int background) {
  if (strcmp(mode, "rgb") == 0) {
    const int v = kRgb[c];
    return 5 + Digits(v >> 16) + 1 + Digits((v >> 8) & 255) + 1 + Digits(v & 255);
  }
  if (strcmp(mode, "256") == 0) return 5 + Digits(kFixed[c]);
  (void)background;
  return 2; /* 30-37 and 90-97, 40-47 */
}
/* The SGR from colours (fg, bg) to (wantFg, wantBg); wantFg kUnknown: any. */
static int SgrCost(int fg, int bg, int wantFg, int wantBg) {
  int params = 0, n = 0;
  if (wantFg != kUnknown && wantFg != fg) params += ParamLength(wantFg, 0), ++n;
  if (wantBg != bg) params += ParamLength(wantBg, 1), ++n;
  return n ? 3 + params + (n - 1) : 0;
}
static int MoveCost(int row, int col, int from, int rowStarted) {
  if (!rowStarted) return 4 + Digits(row + 1) + Digits(col + 1);
  const int cuf = 3 + Digits(col - from), hpa = 3 + Digits(col + 1);
  return cuf < hpa ? cuf : hpa;
}

/* cost[c][state]: the least bytes for cells before c of the row, ending in
 * colours state (fg + 17 * bg), with the cursor at c (synced) or not. */
static int best[kCols + 1][kStates][2];
static int lastPos[kCols + 1][kStates]
                  [2]; /* where the cursor is when not synced (-1: row not started) */

static int Frame(int clearBg) {
  static int carry[kStates], next[kStates];
  for (int s = 0; s < kStates; ++s) carry[s] = -1;
  carry[kUnknown + 17 * clearBg] = 3 + ParamLength(clearBg, 1) + 6;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c <= kCols; ++c)
      for (int s = 0; s < kStates; ++s) best[c][s][0] = best[c][s][1] = -1;
    for (int s = 0; s < kStates; ++s) {
      best[0][s][0] = carry[s];
      lastPos[0][s][0] = -1;
    }
#define RELAX(C, S, Y, COST, POS)                  \
  do {                                             \
    const int v_ = (COST);                         \
    if (best[C][S][Y] < 0 || v_ < best[C][S][Y]) { \
      best[C][S][Y] = v_;                          \
      lastPos[C][S][Y] = (POS);                    \
    }                                              \
  } while (0)
    for (int c = 0; c < kCols; ++c) {
      for (int s = 0; s < kStates; ++s) {
        for (int y = 0; y < 2; ++y) {
          const int here = best[c][s][y];
          if (here < 0) continue;
          const int fg = s % 17, bg = s / 17, pos = lastPos[c][s][y];
          const int move = y ? 0 : MoveCost(r, c, pos, pos >= 0);
          /* leave it */
          if (blank[r][c] && bgOf[r][c] == clearBg) RELAX(c + 1, s, 0, here, y ? c : pos);
          /* write it */
          const int wantFg = blank[r][c] ? kUnknown : fgOf[r][c], wantBg = bgOf[r][c];
          const int nfg = wantFg == kUnknown ? fg : wantFg;
          RELAX(c + 1, nfg + 17 * wantBg, 1,
                here + move + SgrCost(fg, bg, wantFg, wantBg) + glyphBytes[r][c], c + 1);
          /* erase a run of blanks of its background */
          if (blank[r][c]) {
            const int b = bgOf[r][c];
            int e = c;
            while (e + 1 < kCols && blank[r][e + 1] && bgOf[r][e + 1] == b) ++e;
            const int pre = here + move + SgrCost(fg, bg, kUnknown, b);
            for (int end = c; end <= e; ++end) {
              RELAX(end + 1, fg + 17 * b, 0, pre + 3 + Digits(end - c + 1), c);
            }
            if (e == kCols - 1) RELAX(kCols, fg + 17 * b, 0, pre + 3, c);
          }
        }
      }
    }
    for (int s = 0; s < kStates; ++s) {
      const int a = best[kCols][s][0], b = best[kCols][s][1];
      next[s] = a < 0 ? b : (b < 0 || a < b ? a : b);
    }
    memcpy(carry, next, sizeof carry);
  }
  int least = -1;
  for (int s = 0; s < kStates; ++s)
    if (carry[s] >= 0 && (least < 0 || carry[s] < least)) least = carry[s];
  return least;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: encode DUMP rgb|256|16\n");
    return 2;
  }
  mode = argv[2];
  FILE* f = fopen(argv[1], "r");
  if (!f) return 1;
  static char text[kRows][1024], attrs[kRows][256];
  for (int r = 0; r < kRows; ++r)
    if (!fgets(text[r], sizeof text[r], f)) text[r][0] = 0;
  for (int r = 0; r < kRows; ++r)
    if (!fgets(attrs[r], sizeof attrs[r], f)) attrs[r][0] = 0;
  fclose(f);
  for (int r = 0; r < kRows; ++r) {
    const unsigned char* s = (const unsigned char*)text[r];
    for (int c = 0; c < kCols; ++c) {
      int n = 1;
      if (*s >= 0xF0)
        n = 4;
      else if (*s >= 0xE0)
        n = 3;
      else if (*s >= 0xC0)
        n = 2;
      blank[r][c] = *s == ' ';
      glyphBytes[r][c] = n;
      s += n;
      char hex[3] = {attrs[r][2 * c], attrs[r][2 * c + 1], 0};
      const int a = (int)strtol(hex, NULL, 16);
      fgOf[r][c] = a & 15;
      bgOf[r][c] = (a >> 4) & 7;
    }
  }
  int least = -1;
  for (int b = 0; b < 8; ++b) {
    const int n = Frame(b);
    if (least < 0 || n < least) least = n;
  }
  printf("%d\n", least);
  return 0;
}
