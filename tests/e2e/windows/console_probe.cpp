// console_probe DIR PROGRAM [ARGS...]: runs PROGRAM in this console (under wine
// in tmux, for console_test.sh) and serves what a test cannot do from outside
// the console: reading the screen back and pressing a key alone.
//
// Before PROGRAM starts the console's state goes to DIR/before; then command
// files DIR/cmd.1, DIR/cmd.2 ... (written whole, by rename) are served in
// order, each answered in DIR/done.N:
//   screen          the window of the buffer shown: its lines of text (UTF-8),
//                   then a line of attribute bytes (two hex digits a cell) for
//                   each
//   shift TEXT      waits until TEXT shows (10 s at most), presses and releases
//                   Shift, and answers with the milliseconds until TEXT is gone
//   vanish TEXT     the same without pressing anything
//   ctrl-c-numlock  Ctrl+C pressed and released with Num Lock on
//   ctrl-c N        waits until N Ctrl+C have reached the console's programs
//                   (10 s at most) and answers with the number seen: under
//                   wine a Ctrl+C typed in the terminal comes as a control
//                   event, on a thread of its own, and a key typed after it
//                   can overtake it
// When PROGRAM ends, the console's state goes to DIR/after and its exit status
// to DIR/status; the probe ends with that status.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

HANDLE OpenActive() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The window of the buffer shown: its text rows and their attributes.
struct Window {
  std::vector<std::wstring> text;
  std::vector<std::vector<WORD>> attributes;
};

Window ReadWindow() {
  Window w;
  const HANDLE active = OpenActive();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
    std::wstring row(static_cast<size_t>(width), L' ');
    std::vector<WORD> attrs(static_cast<size_t>(width), 0);
    DWORD read = 0;
    ReadConsoleOutputCharacterW(active, row.data(), static_cast<DWORD>(width),
                                COORD{info.srWindow.Left, y}, &read);
    ReadConsoleOutputAttribute(active, attrs.data(), static_cast<DWORD>(width),
                               COORD{info.srWindow.Left, y}, &read);
    w.text.push_back(row);
    w.attributes.push_back(attrs);
  }
  CloseHandle(active);
  return w;
}

bool Shows(const std::wstring& text) {
  for (const std::wstring& row : ReadWindow().text) {
    if (row.find(text) != std::wstring::npos) return true;
  }
  return false;
}

std::string ScreenReport() {
  const Window w = ReadWindow();
  std::string out;
  for (const std::wstring& row : w.text) out += Utf8(row) + "\n";
  static const char* hex = "0123456789ABCDEF";
  for (const std::vector<WORD>& row : w.attributes) {
    for (WORD a : row) {
      out += hex[(a >> 4) & 15];
      out += hex[a & 15];
    }
    out += "\n";
  }
  return out;
}

INPUT_RECORD KeyEvent(bool down, WORD vk, WORD scan, wchar_t ch, DWORD state) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.uChar.UnicodeChar = ch;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}

void Press(HANDLE in, const INPUT_RECORD* records, DWORD count) {
  DWORD written = 0;
  WriteConsoleInputW(in, records, count, &written);
}

void PressShift(HANDLE in) {
  const INPUT_RECORD r[] = {KeyEvent(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),
                            KeyEvent(false, VK_SHIFT, 0x2A, 0, 0)};
  Press(in, r, 2);
}

// As a keyboard with Num Lock on gives it: the trap of the program does not
// take it, so in an entry it is the break.
void PressCtrlCWithNumLock(HANDLE in) {
  const DWORD ctrl = LEFT_CTRL_PRESSED | NUMLOCK_ON;
  const INPUT_RECORD r[] = {KeyEvent(true, VK_CONTROL, 0x1D, 0, ctrl),
                            KeyEvent(true, 'C', 0x2E, 3, ctrl), KeyEvent(false, 'C', 0x2E, 3, ctrl),
                            KeyEvent(false, VK_CONTROL, 0x1D, 0, NUMLOCK_ON)};
  Press(in, r, 4);
}

// Waits until `text` shows, presses Shift when asked, and answers with the
// milliseconds from the moment it showed until it is gone (-1: it never
// showed or never went).
std::string Vanish(HANDLE in, const std::wstring& text, bool shift) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (!Shows(text)) {
    if (Clock::now() > giveUp) return "-1\n";
    Sleep(2);
  }
  const auto shown = Clock::now();
  if (shift) PressShift(in);
  while (Shows(text)) {
    if (Clock::now() > giveUp) return "-1\n";
    Sleep(2);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown);
  return std::to_string(ms.count()) + "\n";
}

std::string StateReport(HANDLE in, HANDLE out) {
  std::ostringstream s;
  DWORD mode = 0;
  GetConsoleMode(in, &mode);
  s << "input mode " << std::hex << mode << "\n";
  GetConsoleMode(out, &mode);
  s << "output mode " << mode << std::dec << "\n";
  wchar_t title[512] = {};
  const DWORD length = GetConsoleTitleW(title, 512);
  s << "title " << Utf8(std::wstring(title, length)) << "\n";
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(out, &cursor);
  s << "cursor " << cursor.dwSize << " " << (cursor.bVisible ? "shown" : "hidden") << "\n";
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  GetConsoleScreenBufferInfoEx(out, &info);
  s << "buffer " << info.dwSize.X << "x" << info.dwSize.Y << "\n";
  s << "window " << info.srWindow.Left << " " << info.srWindow.Top << " " << info.srWindow.Right
    << " " << info.srWindow.Bottom << "\n";
  s << "attributes " << std::hex << info.wAttributes << "\ncolours";
  for (COLORREF c : info.ColorTable) s << " " << c;
  s << std::dec << "\n";
  // Whether the console's own buffer is the one shown: a cell written through
  // it reads back through the buffer shown.
  const HANDLE active = OpenActive();
  wchar_t old = L' ', now = L' ';
  DWORD n = 0;
  ReadConsoleOutputCharacterW(out, &old, 1, COORD{0, 0}, &n);
  const wchar_t mark = old == L'\x2592' ? L'\x2593' : L'\x2592';
  WriteConsoleOutputCharacterW(out, &mark, 1, COORD{0, 0}, &n);
  ReadConsoleOutputCharacterW(active, &now, 1, COORD{0, 0}, &n);
  WriteConsoleOutputCharacterW(out, &old, 1, COORD{0, 0}, &n);
  CloseHandle(active);
  s << "shown " << (now == mark ? "own buffer" : "another buffer") << "\n";
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  {
    std::ofstream f(temporary, std::ios::binary);
    f << text;
  }
  MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool ReadCommand(const std::string& path, std::string& command) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::getline(f, command);
  if (!command.empty() && command.back() == '\r') command.pop_back();
  return true;
}

// Ctrl+C reaches every program of the console: the probe counts it and lets
// it pass.
std::atomic<int> controlCs{0};

BOOL WINAPI IgnoreControl(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  ++controlCs;
  return TRUE;
}

std::string WaitForControlCs(int count) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (controlCs.load() < count && std::chrono::steady_clock::now() < giveUp) Sleep(2);
  return std::to_string(controlCs.load()) + "\n";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_probe DIR PROGRAM [ARGS...]\n");
    return 2;
  }
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
  const std::string dir = Utf8(argv[1]);
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  WriteFile(dir + "/before", StateReport(in, out));

  std::wstring commandLine;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) commandLine += L' ';
    commandLine += L'"' + std::wstring(argv[i]) + L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child)) {
    std::fprintf(stderr, "console_probe: cannot start the program (%lu)\n", GetLastError());
    return 2;
  }
  int next = 1;
  while (WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
    std::string command;
    const std::string n = std::to_string(next);
    if (!ReadCommand(dir + "/cmd." + n, command)) continue;
    ++next;
    std::string answer;
    if (command == "screen") {
      answer = ScreenReport();
    } else if (command.rfind("shift ", 0) == 0) {
      answer = Vanish(in, Wide(command.substr(6)), true);
    } else if (command == "ctrl-c-numlock") {
      PressCtrlCWithNumLock(in);
      answer = "pressed\n";
    } else if (command.rfind("ctrl-c ", 0) == 0) {
      answer = WaitForControlCs(std::atoi(command.c_str() + 7));
    } else if (command.rfind("vanish ", 0) == 0) {
      answer = Vanish(in, Wide(command.substr(7)), false);
    } else {
      answer = "unknown command\n";
    }
    WriteFile(dir + "/done." + n, answer);
  }
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  WriteFile(dir + "/after", StateReport(in, out));
  WriteFile(dir + "/status", std::to_string(status) + "\n");
  return static_cast<int>(status);
}
