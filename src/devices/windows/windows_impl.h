// The Windows console device's state and the parts that work on it, each in
// its file:
//   windows_device.cpp  taking the console over and giving it back, the Device
//                       calls, the console's control events
//   windows_input.cpp   reading the key events and waiting
//   windows_output.cpp  frames: cells, colours, cursor, the size notice, the
//                       final screen
//   windows_sound.cpp   the tone queue, on a thread of its own
// and, without Windows' headers (tested natively): windows_key_events.* (key events
// to PC keys) and windows_cells.* (attributes, colour table, changed cells).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/device.h"
#include "console/screen.h"
#include "devices/windows/windows_cells.h"
#include "devices/windows/windows_device.h"

namespace kelvara {

// The tone queue of the device: tones sound one after the other on a thread
// of their own (started at the first tone) while the program runs on.
class ToneThread {
 public:
  ToneThread() = default;
  ~ToneThread() { Close(); }
  ToneThread(const ToneThread&) = delete;
  ToneThread& operator=(const ToneThread&) = delete;

  void Play(int frequency, double seconds);
  // Seconds of tones queued or sounding, not yet played to their end.
  double Pending();
  // Stops the queue; a tone sounding ends first.
  void Close();

 private:
  struct QueuedTone {
    DWORD hz;
    DWORD ms;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<QueuedTone> queue_;
  DWORD queuedMs_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

struct WindowsConsoleDevice::Impl {
  Impl(HANDLE input, HANDLE output, const WindowsConsoleOptions& options);
  ~Impl() { Close(nullptr); }

  double SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // --- control events and the end of the run (windows_device.cpp) ---
  // The handler of the console's control events runs on a thread of the
  // system's own and finds the device whose console is taken over here.
  static std::atomic<Impl*> current;
  static BOOL WINAPI ControlHandler(DWORD event);
  bool OnControlEvent(DWORD event);
  // Throws InputEnded when the run has been ended from outside.
  void CheckEnded();
  void Close(const Screen* finalScreen);
  // The settings' warnings (options.warnings) on stderr, once.
  void ShowWarnings();

  // --- input (windows_input.cpp) ---
  std::optional<PcKey> Wait(double deadline);
  // Blocks until the input has events, the wake event is set or `timeoutMs`
  // passes; reads what the input has. Returns false on timeout.
  bool Block(DWORD timeoutMs);
  void ReadInput();
  void Push(const PcKey& key);
  std::optional<PcKey> TakeKey();

  // --- output (windows_output.cpp) ---
  void SetUpScreen();
  void UpdateSize();
  void Refresh();
  void Draw();
  void ClearWindow();
  void WriteRun(int row, const CellRun& run);
  void ShowCursor(bool visible, int row, int col);
  void ShowSizeNotice();
  void WaitForSizeChange();
  void PrintFinalScreen(const Screen& screen);

  HANDLE in;
  HANDLE out;                    // the console's screen buffer as found
  HANDLE screen = nullptr;       // the program's own screen buffer, shown while it runs
  HANDLE wake = nullptr;         // set when a control event has something for the wait
  HANDLE closedEvent = nullptr;  // set once Close has given the console back
  WindowsConsoleOptions options;
  bool vt = false;  // the screen goes out as VT text in 24-bit colour
  bool closed = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  // The console as found.
  DWORD inMode = 0, outMode = 0;
  bool haveInMode = false, haveOutMode = false;
  CONSOLE_SCREEN_BUFFER_INFOEX found{};
  bool haveFound = false;
  CONSOLE_CURSOR_INFO foundCursor{};
  bool haveFoundCursor = false;
  std::wstring foundTitle;

  // Ended from outside: Ctrl+Break, the window closed, a quit at the notice.
  std::atomic<bool> ended{false};
  std::atomic<int> endStatus{0};
  bool interrupted = false;

  // Keys read and not yet taken; the control handler's thread adds Ctrl+C.
  std::mutex keysMutex;
  std::deque<PcKey> keys;
  bool resized = false;

  // What the console shows.
  int cols = 80, rows = 25;  // the window
  int left = 0, top = 0;     // where the 80x25 screen starts in it
  bool fits = true;
  bool valid = false;  // false: the window is cleared and drawn anew
  std::array<std::array<ConsoleCell, kCols>, kRows> shown{};
  int cursorShown = -1;  // -1 unknown
  int cursorRow = -1, cursorCol = -1;

  // The model last presented.
  const Screen* source = nullptr;
  uint64_t version = 0;
  bool cursorVisible = false;

  ToneThread tones;
};

}  // namespace kelvara
