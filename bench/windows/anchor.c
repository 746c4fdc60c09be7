/* The least a Windows console program does to show a screen and wait: it
 * draws the cells of a kelvara-replay "dump attrs" (the title screen) centred
 * in the window with one WriteConsoleOutputW and waits on the console input
 * for a key. Under wine its start, frame and idle are wine's own cost.
 * Usage: anchor.exe DUMP */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  static CHAR_INFO cells[25 * 80];
  static char line[1024];
  FILE* f;
  int r, c;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  SMALL_RECT place;
  INPUT_RECORD record;
  DWORD got;
  if (argc != 2 || !(f = _wfopen(argv[1], L"rb"))) return 2;
  for (r = 0; r < 25 && fgets(line, sizeof line, f); ++r) {
    wchar_t wide[256];
    int n = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, 256);
    for (c = 0; c < 80 && c < n; ++c) cells[r * 80 + c].Char.UnicodeChar = wide[c];
  }
  for (r = 0; r < 25 && fgets(line, sizeof line, f); ++r) {
    for (c = 0; c < 80; ++c) {
      unsigned a = 0;
      sscanf(line + 2 * c, "%2x", &a);
      cells[r * 80 + c].Attributes = (WORD)(a & 0x7F);
    }
  }
  fclose(f);
  SetConsoleMode(in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  GetConsoleScreenBufferInfo(out, &info);
  place.Left = (SHORT)((info.srWindow.Right - info.srWindow.Left + 1 - 80) / 2);
  place.Top = (SHORT)((info.srWindow.Bottom - info.srWindow.Top + 1 - 25) / 2);
  if (place.Left < 0) place.Left = 0;
  if (place.Top < 0) place.Top = 0;
  place.Right = (SHORT)(place.Left + 79);
  place.Bottom = (SHORT)(place.Top + 24);
  WriteConsoleOutputW(out, cells, (COORD){80, 25}, (COORD){0, 0}, &place);
  for (;;) {
    WaitForSingleObject(in, INFINITE);
    if (!ReadConsoleInputW(in, &record, 1, &got)) return 1;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return 0;
  }
}
