// The whole program, run on a device until it ends.
#pragma once

#include <functional>
#include <memory>

#include "console/device.h"
#include "console/screen.h"
#include "console/system_console.h"

namespace kelvara {

// Start-up, title screen and main menu on `device`, until the exit item, a
// fatal error report, a break or the end of input. Returns the exit status and,
// when asked, the screen as the program left it.
int RunProgram(Device& device, Screen* finalScreen = nullptr);

// The program on a console of the system: the device `takeOver` gives runs it
// and is closed at its end, the help text of the exit left on the console with
// the prompt below it. Returns the exit status: the program's as the device
// has it (ExitStatus); 2 when the console cannot be taken over (TakeOverError,
// said on stderr); 70 for an internal error, said on stderr once the console
// is given back.
int RunOnSystemConsole(const std::function<std::unique_ptr<SystemConsoleDevice>()>& takeOver);

}  // namespace kelvara
