// The fatal error report and the break: written through the plain console
// output where the cursor stands, then a wait for any key, and the run ends.
#include <string>

#include "console/console.h"
#include "console/console_parts.h"

namespace kelvara {

using console_parts::OpenSessionState;

namespace {

// The place shown in the fatal error report: the program's one code segment and
// an offset that tells the faults apart.
std::string FaultAddress(std::string_view message) {
  unsigned offset = 0x0100;
  for (char c : message) offset = (offset * 31 + static_cast<unsigned char>(c)) & 0xFFFF;
  static const char* hex = "0123456789ABCDEF";
  std::string out = "1D3A:";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(offset >> shift) & 15];
  return out;
}

// The closing of the fatal error report and of the break. The program's trap
// is over: any key press ends the wait, Ctrl+C included.
[[noreturn]] void CloseReportAndEnd() {
  WritePlain("\r\nHit any key to return to system");
  DisarmCtrlCTrap();
  console_parts::SleepUntil(OpenSessionState().device.Now() + 0.5, false);
  EmptyKeyBuffer();
  WaitKeyNoTraps();
  WritePlain("\r\n");
  console_parts::Present();
  throw ProgramExit{kFatalExitStatus};
}

}  // namespace

void ReportFatalError(std::string_view message) {
  WritePlain("\r\n");
  WritePlain(message);
  WritePlain(" in module KVR101   at address ");
  WritePlain(FaultAddress(message));
  WritePlain("\r\n");
  CloseReportAndEnd();
}

void ReportBreak() {
  WritePlain("*Break*");
  CloseReportAndEnd();
}

}  // namespace kelvara
