#include "shell/program.h"

#include <cstdio>
#include <exception>

#include "console/console.h"
#include "console/quoted.h"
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

int RunOnSystemConsole(const std::function<std::unique_ptr<SystemConsoleDevice>()>& takeOver) {
  try {
    const std::unique_ptr<SystemConsoleDevice> device = takeOver();
    Screen finalScreen;
    int status = 0;
    try {
      status = RunProgram(*device, &finalScreen);
    } catch (const std::exception& e) {
      device->Close(nullptr);
      std::fprintf(stderr, "kelvara: internal error: %s\n", Escaped(e.what()).c_str());
      return 70;
    }
    device->Close(&finalScreen);
    return device->ExitStatus(status);
  } catch (const TakeOverError& e) {
    std::fprintf(stderr, "kelvara: %s\n", e.what());
    return 2;
  }
}

}  // namespace kelvara
