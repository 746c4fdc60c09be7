// kelvara.exe: the program on the Windows console.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "console/quoted.h"
#include "console/screen.h"
#include "devices/windows/windows_device.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (const std::optional<int> answered = kelvara::AnswerCommandLine(
          argc, argv,
          "The console window must be at least 80 columns by 25 rows. See README.txt.")) {
    return *answered;
  }
  try {
    // The pointer owns the device for the rest of the outer block, so both the normal end and the
    // inner handler can still close it.
    const std::unique_ptr<kelvara::WindowsConsoleDevice> device =
        kelvara::WindowsConsoleDevice::ForStandardHandles(
            kelvara::WindowsConsoleOptionsFromEnvironment());
    kelvara::Screen finalScreen;
    int status = 0;
    // This inner block lies within the device's lifetime: a failure of the run is caught while the
    // device can still be closed.
    try {
      status = kelvara::RunProgram(*device, &finalScreen);
    } catch (const std::exception& e) {
      // Closed before the message is printed, and without the final screen, which a failed run may
      // not have filled.
      device->Close();
      std::fprintf(stderr, "kelvara: internal error: %s\n", kelvara::Escaped(e.what()).c_str());
      return 70;
    }
    // The help text of the exit stays in the console, the prompt below it.
    device->Close(&finalScreen);
    return status;
  } catch (const kelvara::ConsoleError& e) {
    std::fprintf(stderr, "kelvara: %s\n", e.what());
    return 2;
  }
}
