// The Windows console device on a real console (run inside one: under wine in
// tmux, by console_test.sh): it takes the console over and gives every part of
// it back, draws the model centred in its colours, turns key events into PC
// keys, wakes at its deadlines, shows the size notice in a small window and
// draws again after a resize, and ends the run at Ctrl+Break and when the
// window closes, giving the console back before the system ends the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "console/size_notice.h"
#include "devices/windows/windows_cells.h"
#include "devices/windows/windows_device.h"

namespace kelvara {
namespace {

HANDLE Open(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The buffer the console shows now.
struct ActiveBuffer {
  ActiveBuffer() : handle(Open(L"CONOUT$")) {}
  ~ActiveBuffer() { CloseHandle(handle); }
  ActiveBuffer(const ActiveBuffer&) = delete;
  ActiveBuffer& operator=(const ActiveBuffer&) = delete;
  HANDLE handle;
};

// Everything of the console the device changes and must give back.
struct ConsoleState {
  DWORD inputMode = 0, outputMode = 0;
  std::wstring title;
  DWORD cursorSize = 0;
  BOOL cursorVisible = FALSE;
  COORD size{};
  SMALL_RECT window{};
  WORD attributes = 0;
  std::vector<COLORREF> colours;
  bool operator==(const ConsoleState& o) const {
    return inputMode == o.inputMode && outputMode == o.outputMode && title == o.title &&
           cursorSize == o.cursorSize && cursorVisible == o.cursorVisible && size.X == o.size.X &&
           size.Y == o.size.Y && std::memcmp(&window, &o.window, sizeof window) == 0 &&
           attributes == o.attributes && colours == o.colours;
  }
};

ConsoleState Capture(HANDLE in, HANDLE out) {
  ConsoleState s;
  GetConsoleMode(in, &s.inputMode);
  GetConsoleMode(out, &s.outputMode);
  wchar_t title[512] = {};
  s.title.assign(title, GetConsoleTitleW(title, 512));
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(out, &cursor);
  s.cursorSize = cursor.dwSize;
  s.cursorVisible = cursor.bVisible;
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  GetConsoleScreenBufferInfoEx(out, &info);
  s.size = info.dwSize;
  s.window = info.srWindow;
  s.attributes = info.wAttributes;
  s.colours.assign(info.ColorTable, info.ColorTable + 16);
  return s;
}

// The text of a stretch of a row of the buffer the console shows.
std::wstring ShownText(int row, int col, int length) {
  ActiveBuffer active;
  std::wstring text(static_cast<size_t>(length), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(active.handle, text.data(), static_cast<DWORD>(length),
                              COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)}, &read);
  text.resize(read);
  return text;
}

WORD ShownAttribute(int row, int col) {
  ActiveBuffer active;
  WORD attribute = 0;
  DWORD read = 0;
  ReadConsoleOutputAttribute(active.handle, &attribute, 1,
                             COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)}, &read);
  return attribute;
}

// The window of the buffer the console shows: its width and height.
COORD WindowSize() {
  ActiveBuffer active;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active.handle, &info);
  return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

// Polls `condition` until it holds or `seconds` pass.
bool WaitFor(const std::function<bool()>& condition, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    Sleep(5);
  }
  return condition();
}

std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

class ConsoleDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = Open(L"CONIN$");
    out_ = Open(L"CONOUT$");
    ASSERT_NE(in_, INVALID_HANDLE_VALUE);
    ASSERT_NE(out_, INVALID_HANDLE_VALUE);
    FlushConsoleInputBuffer(in_);
    before_ = Capture(in_, out_);
  }
  void TearDown() override {
    CloseHandle(in_);
    CloseHandle(out_);
  }
  WindowsConsoleOptions Options() {
    WindowsConsoleOptions options;
    options.output = ConsoleOutput::Classic;
    options.sound = false;
    return options;
  }
  HANDLE in_ = nullptr;
  HANDLE out_ = nullptr;
  ConsoleState before_;
};

TEST_F(ConsoleDeviceTest, TakesTheConsoleOverAndGivesEveryPartOfItBack) {
  // A console with a title of its own (one with none keeps it: below).
  SetConsoleTitleW(L"Command Prompt");
  before_ = Capture(in_, out_);
  {
    WindowsConsoleDevice device(in_, out_, Options());
    Screen screen;
    device.Present(screen, true);
    const ConsoleState during = Capture(in_, out_);
    EXPECT_EQ(during.title, L"Kelvara");
    EXPECT_EQ(during.inputMode, static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS));
    // Another buffer is shown: writing the console's own does not reach it.
    DWORD written = 0;
    WriteConsoleOutputCharacterW(out_, L"#", 1, COORD{0, 0}, &written);
    EXPECT_EQ(ShownText(0, 0, 1), L" ");
    device.Close();
    EXPECT_EQ(ShownText(0, 0, 1), L"#");  // the console's own buffer is shown again
  }
  EXPECT_TRUE(Capture(in_, out_) == before_);
}

std::wstring Title() {
  std::vector<wchar_t> title(8192);
  return std::wstring(title.data(),
                      GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())));
}

// The title as found, however long, and none set where the console had none.
TEST_F(ConsoleDeviceTest, TheTitleIsGivenBackWholeAndLeftAloneWhenEmpty) {
  std::wstring longTitle;
  for (int i = 0; longTitle.size() < 3000; ++i) longTitle += L"title " + std::to_wstring(i) + L" ";
  const std::wstring titles[] = {L"cmd", longTitle, L""};
  for (const std::wstring& title : titles) {
    SetConsoleTitleW(title.c_str());
    ASSERT_EQ(Title(), title) << "the console keeps a title of " << title.size();
    WindowsConsoleDevice device(in_, out_, Options());
    EXPECT_EQ(Title(), title.empty() ? std::wstring() : std::wstring(L"Kelvara"))
        << "while running, found a title of " << title.size();
    device.Close();
    EXPECT_EQ(Title(), title) << "given back, found a title of " << title.size();
  }
  SetConsoleTitleW(before_.title.c_str());
}

TEST_F(ConsoleDeviceTest, DrawsTheModelCentredInThePcColours) {
  WindowsConsoleDevice device(in_, out_, Options());
  Screen screen;
  screen.SetColours(Colour::BrightWhite, Colour::LightBlue);
  screen.Move(1, 1);
  screen.WriteItem(Cp437("╔═KVR"));
  // A background from 8 up shows as the dark one below.
  screen.SetColours(Colour::Yellow, Colour::LightMagenta);
  screen.Move(25, 76);
  screen.WriteItem("12345");
  device.Present(screen, false);
  const COORD window = WindowSize();
  const int top = (window.Y - kRows) / 2, left = (window.X - kCols) / 2;
  EXPECT_EQ(ShownText(top, left, 5), L"\u2554\u2550KVR");
  EXPECT_EQ(ShownAttribute(top, left), 0x1F);
  EXPECT_EQ(ShownText(top + 24, left + 75, 5), L"12345");
  EXPECT_EQ(ShownAttribute(top + 24, left + 79), 0x5E);
  // A change shows at the next frame.
  screen.Move(1, 3);
  screen.WriteItem("kvr");
  device.Present(screen, false);
  EXPECT_EQ(ShownText(top, left, 5), L"\u2554\u2550kvr");
  device.Close();
}

TEST_F(ConsoleDeviceTest, KeyEventsArriveAsPcKeysOneByOne) {
  WindowsConsoleDevice device(in_, out_, Options());
  auto key = [](WORD vk, WORD scan, wchar_t ch, bool down, DWORD state, WORD repeat = 1) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = repeat;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.wVirtualScanCode = scan;
    r.Event.KeyEvent.uChar.UnicodeChar = ch;
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
  };
  const INPUT_RECORD records[] = {
      key('A', 0x1E, L'a', true, 0),
      key('A', 0x1E, L'a', false, 0),
      key(VK_SHIFT, 0x2A, 0, true, SHIFT_PRESSED),
      key(VK_SHIFT, 0x2A, 0, false, 0),
      key(VK_F1, 0x3B, 0, true, 0, 2),
      key('C', 0x2E, 3, true, LEFT_CTRL_PRESSED),
  };
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(in_, records, 6, &written));
  const PcKey want[] = {
      {'a', 30, 0}, {0, 0, kLeftShift, true}, {0, 59, 0}, {0, 59, 0}, {3, 46, kCtrl}};
  for (const PcKey& w : want) {
    const std::optional<PcKey> got = device.LookForKey(device.Now() + 5);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, w);
  }
  EXPECT_FALSE(device.LookForKey(kNoWait).has_value());
  device.Close();
}

TEST_F(ConsoleDeviceTest, AWaitWithNoKeyEndsAtItsDeadline) {
  WindowsConsoleDevice device(in_, out_, Options());
  const double deadline = device.Now() + 0.1;
  EXPECT_FALSE(device.Sleep(deadline).has_value());
  EXPECT_GE(device.Now(), deadline);
  device.Close();
}

TEST_F(ConsoleDeviceTest, CtrlCAsAControlEventIsTheKeyForTheTrap) {
  WindowsConsoleDevice device(in_, out_, Options());
  std::thread system([&] { EXPECT_TRUE(device.OnControlEvent(CTRL_C_EVENT)); });
  const std::optional<PcKey> got = device.LookForKey(device.Now() + 5);
  system.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (PcKey{3, 46, kCtrl}));
  EXPECT_FALSE(device.Interrupted());
  device.Close();
}

TEST_F(ConsoleDeviceTest, CtrlBreakEndsTheRunAndTheConsoleIsGivenBack) {
  WindowsConsoleDevice device(in_, out_, Options());
  std::thread system([&] { EXPECT_TRUE(device.OnControlEvent(CTRL_BREAK_EVENT)); });
  try {
    device.LookForKey(kForever);
    ADD_FAILURE() << "the wait went on after Ctrl+Break";
  } catch (const InputEnded& ended) {
    EXPECT_EQ(ended.status, kBreakStatus);
  }
  system.join();
  EXPECT_TRUE(device.Interrupted());
  device.Close();
  EXPECT_TRUE(Capture(in_, out_) == before_);
}

TEST_F(ConsoleDeviceTest, TheWindowClosingWaitsUntilTheConsoleIsGivenBack) {
  WindowsConsoleDevice device(in_, out_, Options());
  std::atomic<bool> answered{false};
  ConsoleState whenAnswered;
  std::thread system([&] {
    // The system ends the process as soon as the handler answers.
    EXPECT_TRUE(device.OnControlEvent(CTRL_CLOSE_EVENT));
    whenAnswered = Capture(in_, out_);
    answered = true;
  });
  EXPECT_THROW(device.Sleep(device.Now() + 30), InputEnded);
  EXPECT_FALSE(answered.load());
  device.Close();
  system.join();
  EXPECT_TRUE(whenAnswered == before_);
}

TEST_F(ConsoleDeviceTest, ASmallWindowShowsTheNoticeUntilAResizeRedraws) {
  const COORD full = WindowSize();
  WindowsConsoleDevice device(in_, out_, Options());
  Screen screen;
  screen.Move(1, 1);
  screen.WriteItem("menu");
  device.Present(screen, false);
  auto resize = [](SHORT width, SHORT height) {
    ActiveBuffer active;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(active.handle, &info);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    if (width < info.dwSize.X || height < info.dwSize.Y) {
      SetConsoleWindowInfo(active.handle, TRUE, &window);
      SetConsoleScreenBufferSize(active.handle, COORD{width, height});
    } else {
      SetConsoleScreenBufferSize(active.handle, COORD{width, height});
      SetConsoleWindowInfo(active.handle, TRUE, &window);
    }
  };
  resize(70, 20);
  const std::wstring notice = Wide(SizeNoticeLines(70, 20, "console window").front());
  std::thread user([&] {
    EXPECT_TRUE(WaitFor([&] { return ShownText(0, 0, static_cast<int>(notice.size())) == notice; }))
        << "no size notice";
    resize(full.X, full.Y);
  });
  // The wait finds the resize, shows the notice and stays there until the
  // window is large enough again; then the screen is drawn anew.
  EXPECT_FALSE(device.Sleep(device.Now() + 0.2).has_value());
  user.join();
  const int top = (full.Y - kRows) / 2, left = (full.X - kCols) / 2;
  EXPECT_EQ(ShownText(top, left, 4), L"menu");
  device.Close();
}

TEST_F(ConsoleDeviceTest, TheFinalScreenStaysInTheConsolesOwnBuffer) {
  WindowsConsoleDevice device(in_, out_, Options());
  Screen screen;
  screen.Move(1, 1);
  screen.WriteItem("Thank you for using Kelvara.");
  device.Present(screen, false);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out_, &info);
  device.Close(&screen);
  EXPECT_EQ(ShownText(info.dwCursorPosition.Y, 0, 28), L"Thank you for using Kelvara.");
}

}  // namespace
}  // namespace kelvara
