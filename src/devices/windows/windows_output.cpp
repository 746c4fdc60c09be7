// Writing the console: the program's own screen buffer, the model's changed
// cells in their colours, the cursor, the size notice and the final screen.
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cp437.h"
#include "console/size_notice.h"
#include "devices/windows/windows_impl.h"
#include "devices/windows/windows_output_choice.h"

namespace kelvara {

namespace {

// The console's attribute of the cells round the screen and of the notice:
// light grey on black.
constexpr WORD kPlainAttribute = 0x07;

bool SameRect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Sets the colour table of `buffer`, keeping its size and window as they are
// (some consoles take the window's edges as one past them).
void SetColourTable(HANDLE buffer, const std::array<uint32_t, 16>& table) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return;
  const SMALL_RECT window = info.srWindow;
  const COORD size = info.dwSize;
  for (size_t i = 0; i < table.size(); ++i) info.ColorTable[i] = table[i];
  if (!SetConsoleScreenBufferInfoEx(buffer, &info)) return;
  if (GetConsoleScreenBufferInfoEx(buffer, &info)) {
    if (info.dwSize.X != size.X || info.dwSize.Y != size.Y)
      SetConsoleScreenBufferSize(buffer, size);
    if (!SameRect(info.srWindow, window)) SetConsoleWindowInfo(buffer, TRUE, &window);
  }
}

// A function of a system library the program does not link, or null: the
// program itself imports only KERNEL32 and the C library.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  if (!module) return nullptr;
  // Through void (*)(), which converts to any function type without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Whether the console's window is the hidden stand-in of a pseudoconsole
// (ConPTY: Windows Terminal, also as the default terminal, an editor's
// terminal): conhost gives a pseudoconsole session a window of the class
// "PseudoConsoleWindow" for GetConsoleWindow, where the classic console's
// own window is of the class "ConsoleWindowClass".
bool IsPseudoConsoleWindow(HWND window) {
  if (!window) return false;
  using GetClassNameFunction = int(WINAPI*)(HWND, LPWSTR, int);
  const auto getClassName = SystemFunction<GetClassNameFunction>(L"user32.dll", "GetClassNameW");
  if (!getClassName) return false;
  wchar_t name[64] = {};
  const int length = getClassName(window, name, 64);
  return length > 0 && std::wstring(name, static_cast<size_t>(length)) == L"PseudoConsoleWindow";
}

// The Windows build number, 0 when not known. RtlGetVersion tells the true
// version to a program without a compatibility manifest, which GetVersionEx
// does not.
uint32_t WindowsBuild() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto getVersion = SystemFunction<RtlGetVersionFunction>(L"ntdll.dll", "RtlGetVersion");
  if (!getVersion) return 0;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return getVersion(&info) == 0 ? static_cast<uint32_t>(info.dwBuildNumber) : 0;
}

}  // namespace

void WindowsConsoleDevice::Impl::SetUpScreen() {
  // The program's screen buffer is the window's size, with no lines to scroll
  // back to: the window is the screen.
  if (haveFound) {
    const SHORT width = static_cast<SHORT>(found.srWindow.Right - found.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(found.srWindow.Bottom - found.srWindow.Top + 1);
    SetConsoleScreenBufferSize(screen, COORD{width, height});
    const SMALL_RECT window{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    SetConsoleWindowInfo(screen, TRUE, &window);
  }
  // Windows Terminal and other pseudoconsole hosts show the cells' sixteen
  // colours in a scheme of their own, whatever the colour table says: they
  // take 24-bit colour instead.
  ConsoleFacts facts;
  facts.asked = options.output;
  const char* session = std::getenv("WT_SESSION");
  facts.windowsTerminal = session && *session;
  facts.vtProcessing =
      SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                 DISABLE_NEWLINE_AUTO_RETURN) != 0;
  facts.pseudoConsole = IsPseudoConsoleWindow(GetConsoleWindow());
  facts.windowsBuild = WindowsBuild();
  vt = ChooseConsoleOutput(facts) == ConsoleOutput::Vt;
  if (!vt) {
    SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT);
    SetColourTable(screen, PcColourTable());
  }
  SetConsoleActiveScreenBuffer(screen);
  UpdateSize();
}

void WindowsConsoleDevice::Impl::UpdateSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  // A window made smaller leaves the buffer as it was: it is cut to the
  // window, so nothing scrolls and the window's corner is the buffer's.
  if (info.dwSize.X != width || info.dwSize.Y != height || info.srWindow.Left != 0 ||
      info.srWindow.Top != 0) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    SetConsoleWindowInfo(screen, TRUE, &window);
    SetConsoleScreenBufferSize(screen,
                               COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)});
  }
  if (width != cols || height != rows) valid = false;
  cols = width;
  rows = height;
  fits = cols >= kCols && rows >= kRows;
  left = fits ? (cols - kCols) / 2 : 0;
  top = fits ? (rows - kRows) / 2 : 0;
}

void WindowsConsoleDevice::Impl::Refresh() {
  while (!fits) {
    ShowSizeNotice();
    WaitForSizeChange();
  }
  Draw();
}

void WindowsConsoleDevice::Impl::ClearWindow() {
  if (vt) {
    const std::u16string clear = u"\x1b[0m\x1b[2J";
    DWORD written = 0;
    WriteConsoleW(screen, clear.data(), static_cast<DWORD>(clear.size()), &written, nullptr);
    return;
  }
  const DWORD cells = static_cast<DWORD>(cols) * static_cast<DWORD>(rows);
  DWORD written = 0;
  FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(screen, kPlainAttribute, cells, COORD{0, 0}, &written);
}

void WindowsConsoleDevice::Impl::WriteRun(int row, const CellRun& run) {
  const std::array<ConsoleCell, kCols>& cells = shown[static_cast<size_t>(row)];
  const int length = run.last - run.first + 1;
  CHAR_INFO buffer[kCols];
  for (int i = 0; i < length; ++i) {
    const ConsoleCell& cell = cells[static_cast<size_t>(run.first + i)];
    buffer[i].Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
    buffer[i].Attributes = cell.attribute;
  }
  SMALL_RECT place{static_cast<SHORT>(left + run.first), static_cast<SHORT>(top + row),
                   static_cast<SHORT>(left + run.last), static_cast<SHORT>(top + row)};
  WriteConsoleOutputW(screen, buffer, COORD{static_cast<SHORT>(length), 1}, COORD{0, 0}, &place);
}

void WindowsConsoleDevice::Impl::Draw() {
  const Screen& model = *source;
  if (!valid) ClearWindow();
  std::u16string text;  // the frame as VT text
  uint16_t attribute = kNoAttribute;
  for (int r = 0; r < kRows; ++r) {
    if (valid && model.RowVersion(r + 1) <= version) continue;
    std::array<ConsoleCell, kCols> wanted;
    for (int c = 0; c < kCols; ++c)
      wanted[static_cast<size_t>(c)] = ShownAs(model.At(r + 1, c + 1));
    std::array<ConsoleCell, kCols>& now = shown[static_cast<size_t>(r)];
    const std::vector<CellRun> runs =
        ChangedRuns(valid ? now.data() : nullptr, wanted.data(), kCols);
    now = wanted;
    for (const CellRun& run : runs) {
      if (!vt) {
        WriteRun(r, run);
        continue;
      }
      AppendVtRun(text, top + r + 1, left + run.first + 1, &now[static_cast<size_t>(run.first)],
                  run.last - run.first + 1, attribute);
    }
  }
  if (!text.empty()) {
    DWORD written = 0;
    WriteConsoleW(screen, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    cursorRow = cursorCol = -1;  // the text moved it
  }
  valid = true;
  version = model.Version();
  ShowCursor(cursorVisible, model.Row(), model.Col());
}

void WindowsConsoleDevice::Impl::ShowCursor(bool visible, int row, int col) {
  if (visible && (row != cursorRow || col != cursorCol || cursorShown != 1)) {
    SetConsoleCursorPosition(
        screen, COORD{static_cast<SHORT>(left + col - 1), static_cast<SHORT>(top + row - 1)});
    cursorRow = row;
    cursorCol = col;
  }
  const int want = visible ? 1 : 0;
  if (want == cursorShown) return;
  CONSOLE_CURSOR_INFO info{haveFoundCursor ? foundCursor.dwSize : 25, visible ? TRUE : FALSE};
  SetConsoleCursorInfo(screen, &info);
  cursorShown = want;
}

void WindowsConsoleDevice::Impl::ShowSizeNotice() {
  ClearWindow();
  const std::vector<std::string> lines = SizeNoticeLines(cols, rows, "console window");
  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string line(lines[i].begin(), lines[i].end());  // ASCII
    if (vt) {
      text += VtMoveTo(static_cast<int>(i) + 1, 1) + line;
    } else {
      DWORD written = 0;
      WriteConsoleOutputCharacterW(screen, reinterpret_cast<const WCHAR*>(line.data()),
                                   static_cast<DWORD>(line.size()), COORD{0, static_cast<SHORT>(i)},
                                   &written);
    }
  }
  if (!text.empty()) {
    DWORD written = 0;
    WriteConsoleW(screen, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  CONSOLE_CURSOR_INFO info{haveFoundCursor ? foundCursor.dwSize : 25, FALSE};
  SetConsoleCursorInfo(screen, &info);
  cursorShown = 0;
  valid = false;
}

// Keys typed meanwhile are typed blind: they are dropped, but for q and
// Ctrl+C, which end the run (as it was never shown, with no last screen).
void WindowsConsoleDevice::Impl::WaitForSizeChange() {
  for (;;) {
    CheckEnded();
    while (const std::optional<PcKey> key = TakeKey()) {
      if (QuitsSizeNotice(*key)) {
        interrupted = true;
        throw InputEnded{0};
      }
    }
    if (resized) {
      resized = false;
      const int oldCols = cols, oldRows = rows;
      UpdateSize();
      if (fits) break;
      if (cols != oldCols || rows != oldRows) ShowSizeNotice();
    }
    Block(INFINITE);
  }
  // What came meanwhile and was not read yet was typed blind too.
  FlushConsoleInputBuffer(in);
  while (TakeKey()) {
  }
}

void WindowsConsoleDevice::Impl::PrintFinalScreen(const Screen& s) {
  // The last frame went with the program's screen buffer; its text is written
  // again in the console's own, at its cursor, with the prompt to follow.
  std::wstring text;
  for (const std::string& row : FinalScreenRows(s)) {
    for (char ch : row) text += static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(ch)));
    text += L"\r\n";
  }
  DWORD written = 0;
  if (!text.empty()) {
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace kelvara
