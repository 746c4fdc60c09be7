// The real terminal: shows the console model on a terminal described by its
// entry in the terminfo database, and turns the bytes the terminal's keys send
// into PC keys.
//
// The model is the truth and the terminal mirrors it: every cell with its code
// page 437 glyph (an ASCII stand-in outside UTF-8 locales) in the PC colours,
// the 80x25 screen centred in a larger terminal, and the cursor shown only while
// a line is typed. A terminal smaller than 80x25 shows a notice saying so,
// wrapped to its width, and the device waits there for a resize; keys typed
// meanwhile are dropped, but q and Ctrl+C end the run (status 0).
//
// Waiting costs nothing: every wait blocks on the input with the caller's
// deadline as its timeout. SIGTERM, SIGHUP, SIGQUIT, SIGINT and every other
// signal from outside that would end the program (SIGPIPE, SIGUSR1, SIGALRM...),
// and the terminal going away, end the run: the device throws InputEnded (status 128 + signal, or
// kHangupStatus), the program unwinds and Close gives the terminal back intact.
#pragma once

#include <memory>
#include <optional>

#include "console/device.h"
#include "console/screen.h"
#include "console/system_console.h"

namespace kelvara {

// The terminal could not be taken over; the text says what is wrong.
struct TtyError : TakeOverError {
  using TakeOverError::TakeOverError;
};

// Exit status when the terminal went away without a signal (as for SIGHUP).
inline constexpr int kHangupStatus = 128 + 1;

class TtyDevice : public SystemConsoleDevice {
 public:
  // Takes over the terminal on these descriptors (the caller keeps them open).
  // `term` is the terminal type; nullptr takes $TERM. Throws TtyError.
  TtyDevice(int inFd, int outFd, const char* term = nullptr);
  ~TtyDevice() override;  // Close(), when not done yet

  std::optional<PcKey> LookForKey(double deadline) override;
  std::optional<PcKey> Sleep(double deadline) override;
  double Now() override;
  void Present(const Screen& screen, bool cursorVisible) override;
  // The terminal bell once per warning (at the tone that opens it) and once
  // per line-entry beep; other tones are not heard.
  void Play(const Sound& sound) override;

  // The final screen's text goes on the normal screen, unless a signal or the
  // loss of the terminal broke the run off.
  void Close(const Screen* finalScreen = nullptr) override;
  // Broken off by a signal, the loss of the terminal or a quit at the size
  // notice.
  bool Interrupted() const override;
  // A signal that came while the program ended still ends it with its status.
  int ExitStatus(int status) const override;

  // 128 + the signal that ended the run, or that was still pending when Close
  // gave the terminal back (the run is then over too); 0 when none came.
  int SignalStatus() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvara
