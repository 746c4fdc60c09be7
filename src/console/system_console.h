// A device that takes a console of the system over for the run (the terminal,
// the Windows console) and gives it back at the end: what a program run on one
// needs of it besides the Device calls.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "console/device.h"
#include "console/screen.h"

namespace kelvara {

// Lines for stderr kept until the console is the shell's again (said there,
// below the last screen, where they are read): said at most once, then
// forgotten.
inline void SayKeptLines(std::string& lines) {
  if (lines.empty()) return;
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  lines.clear();
}

// The console could not be taken over; the text says what is wrong.
struct TakeOverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SystemConsoleDevice : public Device {
 public:
  SystemConsoleDevice() = default;
  SystemConsoleDevice(const SystemConsoleDevice&) = delete;
  SystemConsoleDevice& operator=(const SystemConsoleDevice&) = delete;

  // Gives the console back as it was found. Then, when `finalScreen` is given
  // and the run was not broken off, leaves that screen's text on the console,
  // where it stays with the prompt below it. Never throws.
  virtual void Close(const Screen* finalScreen) = 0;

  // True once the run was broken off from outside, or by a quit at the size
  // notice.
  virtual bool Interrupted() const = 0;

  // The exit status of a run the program ended with `status`, once Close has
  // given the console back: the program's, unless the device says otherwise.
  virtual int ExitStatus(int status) const { return status; }
};

}  // namespace kelvara
