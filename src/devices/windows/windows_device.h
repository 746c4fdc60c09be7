// The Windows console: shows the console model in a screen buffer of its own
// and turns the console's key events into PC keys.
//
// The model is the truth and the console mirrors it: every cell with its code
// page 437 glyph written as Unicode, in the PC's sixteen colours (the
// console's colour table set to the PC palette, or 24-bit colour sequences on
// a console that takes only VT sequences, such as Windows Terminal), the
// 80x25 screen centred in a larger window, only the cells that changed written,
// and the cursor shown only while a line is typed. A window smaller than 80x25
// shows a notice saying so and the device waits there for a resize; keys typed
// meanwhile are dropped, but q and Ctrl+C end the run (status 0).
//
// Keys come from ReadConsoleInputW, so a Shift, Ctrl or Alt pressed alone is
// seen (it ends a Pause), Ctrl+C is a key for the program's trap (processed
// input is off), and AltGr and dead keys type their characters. Waiting costs
// nothing: every wait blocks on the console input with the caller's deadline as
// its timeout. Tones sound at their frequencies and lengths on a thread of
// their own while the program runs on; KELVARA_SOUND=off mutes them.
//
// Ctrl+Break, closing the window, logging off and shutting down end the run:
// the device throws InputEnded (kBreakStatus), the program unwinds and Close
// gives the console back as it was found: input and output modes, colour
// table, cursor, title, buffer and window size, the screen buffer shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/device.h"
#include "console/screen.h"
#include "console/system_console.h"

namespace kelvara {

// The console could not be taken over; the text says what is wrong.
struct ConsoleError : TakeOverError {
  using TakeOverError::TakeOverError;
};

// Exit status of a run ended by Ctrl+Break or by closing the window:
// STATUS_CONTROL_C_EXIT, as Windows gives a console program ended so.
inline constexpr int kBreakStatus = static_cast<int>(0xC000013AU);

// How the screen goes out: cells and attributes through the console's own
// calls, the colour table set to the PC's (Classic), or text with VT sequences
// in 24-bit colour (Vt). Automatic: Vt in Windows Terminal and every other
// pseudoconsole host, Classic in the classic console (ChooseConsoleOutput);
// KELVARA_CONSOLE=classic or vt chooses.
enum class ConsoleOutput { Automatic, Classic, Vt };

struct WindowsConsoleOptions {
  ConsoleOutput output = ConsoleOutput::Automatic;
  bool sound = true;  // false: no tones
  // What was wrong with the settings, lines for stderr: the device writes them
  // once the console is given back (or found not to be one), where they are
  // read.
  std::string warnings;
};

// The options the values of KELVARA_CONSOLE and KELVARA_SOUND ask for (null:
// not set): an unknown value is named in `warnings`, its bytes escaped
// (console/quoted.h), and the default taken.
WindowsConsoleOptions WindowsConsoleOptionsFrom(const char* console, const char* sound);

// The same, from the environment.
WindowsConsoleOptions WindowsConsoleOptionsFromEnvironment();

class WindowsConsoleDevice : public SystemConsoleDevice {
 public:
  // Takes over the console of the standard input and output. Throws
  // ConsoleError when either is not a console.
  static std::unique_ptr<WindowsConsoleDevice> ForStandardHandles(
      const WindowsConsoleOptions& options);
  // Takes over the console of these handles (a HANDLE each: the console's
  // input and a screen buffer of it).
  WindowsConsoleDevice(void* input, void* output, const WindowsConsoleOptions& options);
  ~WindowsConsoleDevice() override;  // Close(), when not done yet

  std::optional<PcKey> LookForKey(double deadline) override;
  std::optional<PcKey> Sleep(double deadline) override;
  double Now() override;
  void Present(const Screen& screen, bool cursorVisible) override;
  void Play(const Sound& sound) override;

  // The final screen's text goes in the console's own screen buffer.
  void Close(const Screen* finalScreen = nullptr) override;
  // Broken off by Ctrl+Break, the window's closing or a quit at the size
  // notice.
  bool Interrupted() const override;

  // For the tests: what a console control event (CTRL_C_EVENT,
  // CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT...) does to this device, as the
  // handler the device installs does it. Returns the handler's answer.
  bool OnControlEvent(unsigned long event);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvara
