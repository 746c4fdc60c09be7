// Taking the console over and giving it back, the Device calls, and the
// console's control events (Ctrl+Break, the window closing).
#include "devices/windows/windows_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "devices/windows/windows_impl.h"

namespace kelvara {

namespace {

// How long the system waits for a program that is asked to end with its
// window (5 s) less a margin: the console is given back within it.
constexpr DWORD kCloseWaitMs = 4500;

}  // namespace

std::atomic<WindowsConsoleDevice::Impl*> WindowsConsoleDevice::Impl::current{nullptr};

BOOL WINAPI WindowsConsoleDevice::Impl::ControlHandler(DWORD event) {
  Impl* device = current.load();
  return device && device->OnControlEvent(event) ? TRUE : FALSE;
}

WindowsConsoleDevice::Impl::Impl(HANDLE input, HANDLE output, const WindowsConsoleOptions& opts)
    : in(input), out(output), options(opts) {
  haveInMode = GetConsoleMode(in, &inMode) != 0;
  haveOutMode = GetConsoleMode(out, &outMode) != 0;
  if (!haveInMode || !haveOutMode) {
    ShowWarnings();
    throw ConsoleError(
        "standard input and output must be a console: start it in a console window, with "
        "neither redirected");
  }
  found.cbSize = sizeof found;
  haveFound = GetConsoleScreenBufferInfoEx(out, &found) != 0;
  haveFoundCursor = GetConsoleCursorInfo(out, &foundCursor) != 0;
  // The title whole, however long: a buffer it fills may have cut it short.
  for (size_t size = 1024; size <= 65536; size *= 4) {
    std::vector<wchar_t> title(size);
    const DWORD length = GetConsoleTitleW(title.data(), static_cast<DWORD>(size));
    if (length + 1 < size) {
      foundTitle.assign(title.data(), length);
      break;
    }
  }

  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  closedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE || !wake || !closedEvent) {
    if (screen == INVALID_HANDLE_VALUE) screen = nullptr;
    closed = true;
    if (wake) CloseHandle(wake);
    if (closedEvent) CloseHandle(closedEvent);
    if (screen) CloseHandle(screen);
    ShowWarnings();
    throw ConsoleError("the console has no room for a screen buffer of the program's own");
  }
  // Keys as key events: no line editing or echo, Ctrl+C a key (no processed
  // input), size changes reported, no mouse and no selection by the mouse.
  SetConsoleMode(in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  current.store(this);
  SetConsoleCtrlHandler(ControlHandler, TRUE);
  SetUpScreen();
  // A console whose title could not be read (or has none) keeps it: the
  // program would have nothing to give back.
  if (!foundTitle.empty()) SetConsoleTitleW(L"Kelvara");
}

bool WindowsConsoleDevice::Impl::OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      // Only a console that turns Ctrl+C into a signal whatever the input mode
      // (wine in a terminal) sends this: it is the key, for the program's trap.
      Push(PcKey{3, 46, kCtrl});
      SetEvent(wake);
      return true;
    case CTRL_BREAK_EVENT:
      endStatus.store(kBreakStatus);
      ended.store(true);
      SetEvent(wake);
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: the program's thread first gives
      // the console back.
      endStatus.store(kBreakStatus);
      ended.store(true);
      SetEvent(wake);
      WaitForSingleObject(closedEvent, kCloseWaitMs);
      return true;
    default:
      return false;
  }
}

void WindowsConsoleDevice::Impl::CheckEnded() {
  if (ended.load()) {
    interrupted = true;
    throw InputEnded{endStatus.load()};
  }
}

void WindowsConsoleDevice::Impl::Close(const Screen* finalScreen) {
  if (closed) return;
  closed = true;
  tones.Close();
  // The console's own screen buffer shown again, then everything else as found.
  SetConsoleActiveScreenBuffer(out);
  CloseHandle(screen);
  screen = nullptr;
  if (haveInMode) SetConsoleMode(in, inMode);
  if (haveOutMode) SetConsoleMode(out, outMode);
  if (haveFound) {
    CONSOLE_SCREEN_BUFFER_INFOEX now{};
    now.cbSize = sizeof now;
    if (GetConsoleScreenBufferInfoEx(out, &now)) {
      // The colour table is the console's, not the buffer's, on some consoles.
      if (std::memcmp(now.ColorTable, found.ColorTable, sizeof now.ColorTable) != 0) {
        CONSOLE_SCREEN_BUFFER_INFOEX restored = now;
        std::memcpy(restored.ColorTable, found.ColorTable, sizeof restored.ColorTable);
        SetConsoleScreenBufferInfoEx(out, &restored);
        GetConsoleScreenBufferInfoEx(out, &now);
      }
      // The buffer and the window as found (a resize meanwhile may have changed
      // them): the window fits the smaller buffer first.
      const SMALL_RECT window = found.srWindow;
      if (now.dwSize.X != found.dwSize.X || now.dwSize.Y != found.dwSize.Y ||
          std::memcmp(&now.srWindow, &window, sizeof window) != 0) {
        const SMALL_RECT small{0, 0, 0, 0};
        SetConsoleWindowInfo(out, TRUE, &small);
        SetConsoleScreenBufferSize(out, found.dwSize);
        SetConsoleWindowInfo(out, TRUE, &window);
      }
    }
  }
  if (haveFoundCursor) SetConsoleCursorInfo(out, &foundCursor);
  if (!foundTitle.empty()) SetConsoleTitleW(foundTitle.c_str());
  if (finalScreen && !interrupted) PrintFinalScreen(*finalScreen);
  ShowWarnings();
  SetConsoleCtrlHandler(ControlHandler, FALSE);
  current.store(nullptr);
  SetEvent(closedEvent);
  // The handles stay open: a control handler still running may hold them.
}

void WindowsConsoleDevice::Impl::ShowWarnings() {
  SayKeptLines(options.warnings);
}

// --- the device ---

std::unique_ptr<WindowsConsoleDevice> WindowsConsoleDevice::ForStandardHandles(
    const WindowsConsoleOptions& options) {
  return std::make_unique<WindowsConsoleDevice>(GetStdHandle(STD_INPUT_HANDLE),
                                                GetStdHandle(STD_OUTPUT_HANDLE), options);
}

WindowsConsoleDevice::WindowsConsoleDevice(void* input, void* output,
                                           const WindowsConsoleOptions& options)
    : impl_(std::make_unique<Impl>(static_cast<HANDLE>(input), static_cast<HANDLE>(output),
                                   options)) {}

WindowsConsoleDevice::~WindowsConsoleDevice() = default;

std::optional<PcKey> WindowsConsoleDevice::LookForKey(double deadline) {
  return impl_->Wait(deadline);
}

std::optional<PcKey> WindowsConsoleDevice::Sleep(double deadline) {
  return impl_->Wait(deadline);
}

double WindowsConsoleDevice::Now() {
  return impl_->SecondsSinceStart();
}

void WindowsConsoleDevice::Present(const Screen& screen, bool cursorVisible) {
  Impl& d = *impl_;
  d.CheckEnded();
  if (d.resized) {
    d.resized = false;
    d.UpdateSize();
  }
  if (d.source == &screen && d.version == screen.Version() && d.cursorVisible == cursorVisible &&
      d.valid) {
    return;
  }
  if (d.source != &screen) d.valid = false;
  d.source = &screen;
  d.cursorVisible = cursorVisible;
  d.Refresh();
}

void WindowsConsoleDevice::Play(const Sound& sound) {
  Impl& d = *impl_;
  if (!d.options.sound) return;
  d.CheckEnded();
  if (sound.kind == Sound::Kind::Tone) {
    d.tones.Play(sound.frequency, sound.ticks / kTicksPerSecond);
  } else if (d.tones.Pending() == 0) {
    // The line-entry beep, and none while tones still sound.
    d.tones.Play(kShortBeepHz, kShortBeepSeconds);
  }
}

void WindowsConsoleDevice::Close(const Screen* finalScreen) {
  impl_->Close(finalScreen);
}

bool WindowsConsoleDevice::Interrupted() const {
  return impl_->interrupted;
}

bool WindowsConsoleDevice::OnControlEvent(unsigned long event) {
  return impl_->OnControlEvent(event);
}

}  // namespace kelvara
