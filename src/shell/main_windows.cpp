// kelvara.exe: the program on the Windows console.
#include <optional>

#include "devices/windows/windows_device.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (const std::optional<int> answered = kelvara::AnswerCommandLine(
          argc, argv,
          "The console window must be at least 80 columns by 25 rows. See README.txt.")) {
    return *answered;
  }
  return kelvara::RunOnSystemConsole([] {
    return kelvara::WindowsConsoleDevice::ForStandardHandles(
        kelvara::WindowsConsoleOptionsFromEnvironment());
  });
}
