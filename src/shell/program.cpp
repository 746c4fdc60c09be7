/*
 * Runs the shell inside one console session and turns the exceptions that end it into an exit
 * status.
 */
#include "shell/program.h"

#include "console/console.h"
#include "numbers/faults.h"
#include "shell/shell.h"

namespace kelvara {

int RunProgram(Device& device, Screen* finalScreen) {
  ConsoleSession session(device);
  int status = 0;
  try {
    try {
      StartUp();
    } catch (const Fault& fault) {
      // Reported inside the outer try, so a program exit or end of input raised here still sets
      // the status.
      ReportFatalError(fault.Message());
    }
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const InputEnded& ended) {
    status = ended.status;
  }
  if (finalScreen) *finalScreen = session.ScreenNow();
  return status;
}

}  // namespace kelvara
