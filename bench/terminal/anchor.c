/* The least an ncurses program does for the same screens: the anchors that the
 * terminal figures of kelvara are measured against.
 *   anchor idle [DUMP]    one full 80x25 frame, then waits in getch; at a
 *                         SIGWINCH (KEY_RESIZE) it draws the whole frame again
 *                         (clearok and refresh). DUMP is a "dump attrs" of
 *                         kelvara-replay (25 text lines, 25 lines of attribute
 *                         bytes): the frame then shows the same glyphs in the
 *                         same colours as kelvara's screen: with ANCHOR_COLOURS=256
 *                         the PC palette's nearest entries 16-255, as kelvara
 *                         shows them on a 256-colour terminal, else the ANSI
 *                         colours 0-15 (kelvara's KELVARA_COLOURS=terminal).
 *   anchor banner [DUMP]  the same frame, then rotates a 20-character text on
 *                         row 25 ten times a second (getch with a 100 ms timeout)
 *                         until a key.
 * Built by run.sh: cc -O2 anchor.c $(pkg-config --cflags --libs ncursesw)
 */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static const short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
/* The nearest entries of the 256-colour cube and grey ramp to the PC palette. */
static const short kFixedOfPc[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                     240, 63, 83, 87, 203, 207, 227, 231};

static short Colour(int pc) {
  const char* mode = getenv("ANCHOR_COLOURS");
  if (mode && strcmp(mode, "256") == 0) return kFixedOfPc[pc];
  return (short)(kAnsiOfPc[pc & 7] + (pc & 8));
}

static void DrawDump(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return;
  static char text[25][1024], attrs[25][256];
  for (int r = 0; r < 25; ++r)
    if (!fgets(text[r], sizeof text[r], f)) text[r][0] = 0;
  for (int r = 0; r < 25; ++r)
    if (!fgets(attrs[r], sizeof attrs[r], f)) attrs[r][0] = 0;
  fclose(f);
  for (int p = 0; p < 128; ++p) init_pair((short)(p + 1), Colour(p & 15), Colour(p >> 4));
  for (int r = 0; r < 25; ++r) {
    mbstate_t st;
    memset(&st, 0, sizeof st);
    const char* s = text[r];
    for (int c = 0; c < 80; ++c) {
      wchar_t wc = L' ';
      size_t n = *s && *s != '\n' ? mbrtowc(&wc, s, strlen(s), &st) : 0;
      if (n == (size_t)-1 || n == (size_t)-2 || n == 0) n = 0, wc = L' ';
      s += n;
      unsigned a = 0x07;
      char hex[3] = {attrs[r][2 * c], attrs[r][2 * c + 1], 0};
      if (hex[0]) a = (unsigned)strtoul(hex, NULL, 16);
      wchar_t w[2] = {wc, 0};
      cchar_t cc;
      const int pair = 1 + (int)(a & 15) + 16 * (int)((a >> 4) & 7);
      setcchar(&cc, w, A_NORMAL, (short)pair, NULL);
      mvadd_wch(r, c, &cc);
    }
  }
}

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "idle";
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(200, COLOR_WHITE, COLOR_BLACK);
  if (argc > 2) {
    DrawDump(argv[2]);
  } else {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) mvaddch(r, c, (chtype)('A' + (r + c) % 26));
  }
  refresh();
  if (strcmp(mode, "banner") == 0) {
    char text[] = " Press any key..... ";
    const int n = (int)strlen(text);
    timeout(100);
    attrset(COLOR_PAIR(200) | A_BOLD);
    for (;;) {
      const char first = text[0];
      memmove(text, text + 1, (size_t)(n - 1));
      text[n - 1] = first;
      mvaddstr(24, 30, text);
      refresh();
      if (getch() != ERR) break;
    }
  } else {
    while (getch() == KEY_RESIZE) {
      clearok(curscr, TRUE);
      refresh();
    }
  }
  endwin();
  return 0;
}
