// The whole program, run on a device until it ends.
#pragma once

#include "console/device.h"
#include "console/screen.h"

namespace kelvara {

// Start-up, title screen and main menu on `device`, until the exit item, a
// fatal error report, a break or the end of input. Returns the exit status and,
// when asked, the screen as the program left it.
int RunProgram(Device& device, Screen* finalScreen = nullptr);

}  // namespace kelvara
