// kelvara: the program on the real terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include "console/device.h"
#include "console/screen.h"
#include "console/tty_device.h"
#include "shell/program.h"

int main() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("kelvara: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  try {
    kelvara::TtyDevice device(STDIN_FILENO, STDOUT_FILENO);
    kelvara::Screen finalScreen;
    int status = 0;
    try {
      status = kelvara::RunProgram(device, &finalScreen);
    } catch (const kelvara::InputEnded& ended) {
      device.Close();
      return ended.status;
    } catch (const std::exception& e) {
      device.Close();
      std::fprintf(stderr, "kelvara: internal error: %s\n", e.what());
      return 70;
    }
    // The help text of the exit stays on the screen, the prompt below it.
    device.Close(&finalScreen);
    return status;
  } catch (const kelvara::TtyError& e) {
    std::fprintf(stderr, "kelvara: %s\n", e.what());
    return 2;
  }
}
