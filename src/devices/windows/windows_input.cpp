// Reading the console's key events and waiting for them: every wait blocks on
// the console input (and the wake event of the control handler) with the
// caller's deadline as its timeout.
#include <algorithm>
#include <cmath>

#include "devices/windows/windows_impl.h"
#include "devices/windows/windows_key_events.h"

namespace kelvara {

namespace {

ConsoleKeyEvent FromRecord(const KEY_EVENT_RECORD& record) {
  ConsoleKeyEvent event;
  event.keyDown = record.bKeyDown != 0;
  event.repeatCount = record.wRepeatCount;
  event.virtualKey = record.wVirtualKeyCode;
  event.scanCode = record.wVirtualScanCode;
  event.unicodeChar = static_cast<char16_t>(record.uChar.UnicodeChar);
  event.controlKeyState = record.dwControlKeyState;
  return event;
}

}  // namespace

void WindowsConsoleDevice::Impl::Push(const PcKey& key) {
  const std::lock_guard<std::mutex> lock(keysMutex);
  if (keys.size() < kTypeAheadLimit) keys.push_back(key);
}

std::optional<PcKey> WindowsConsoleDevice::Impl::TakeKey() {
  const std::lock_guard<std::mutex> lock(keysMutex);
  if (keys.empty()) return std::nullopt;
  const PcKey key = keys.front();
  keys.pop_front();
  return key;
}

void WindowsConsoleDevice::Impl::ReadInput() {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(in, &count) || count == 0) return;
  if (!ReadConsoleInputW(in, records, count < 64 ? count : 64, &count)) {
    // The console has gone: the run is over.
    endStatus.store(kBreakStatus);
    ended.store(true);
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized = true;
    } else if (record.EventType == KEY_EVENT) {
      const ConsoleKeyEvent event = FromRecord(record.Event.KeyEvent);
      if (const std::optional<PcKey> key = PcKeyForConsole(event)) {
        for (int n = PressCount(event); n > 0; --n) Push(*key);
      }
    }
  }
}

bool WindowsConsoleDevice::Impl::Block(DWORD timeoutMs) {
  const HANDLE handles[2] = {wake, in};
  const DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
  if (r == WAIT_TIMEOUT) return false;
  if (r == WAIT_OBJECT_0 + 1) {
    ReadInput();
  } else if (r == WAIT_FAILED) {
    endStatus.store(kBreakStatus);
    ended.store(true);
  }
  return true;
}

std::optional<PcKey> WindowsConsoleDevice::Impl::Wait(double deadline) {
  for (;;) {
    CheckEnded();
    if (resized && source) {
      resized = false;
      UpdateSize();
      Refresh();
    }
    if (std::optional<PcKey> key = TakeKey()) return key;
    DWORD timeout = INFINITE;
    if (deadline != kForever) {
      const double remaining = deadline - SecondsSinceStart();
      // Rounded up: a wait that ends a little early would only wait again.
      constexpr double kLongestMs = 86400e3;  // a day: far beyond any deadline of the program
      timeout = remaining <= 0
                    ? 0
                    : static_cast<DWORD>(std::ceil(std::min(remaining * 1000, kLongestMs)));
    }
    if (!Block(timeout)) {
      CheckEnded();
      return TakeKey();
    }
  }
}

}  // namespace kelvara
