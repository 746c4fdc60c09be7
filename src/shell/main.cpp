// kelvara: the program on the real terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <optional>

#include "console/quoted.h"
#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (const std::optional<int> answered = kelvara::AnswerCommandLine(
          argc, argv, "The terminal must be at least 80 columns by 25 rows. See kelvara(1).")) {
    return *answered;
  }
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
    } catch (const std::exception& e) {
      device.Close();
      std::fprintf(stderr, "kelvara: internal error: %s\n", kelvara::Escaped(e.what()).c_str());
      return 70;
    }
    // The help text of the exit stays on the screen, the prompt below it.
    device.Close(&finalScreen);
    // A signal that came while the program ended still ends it with its status.
    return device.SignalStatus() != 0 ? device.SignalStatus() : status;
  } catch (const kelvara::TtyError& e) {
    std::fprintf(stderr, "kelvara: %s\n", e.what());
    return 2;
  }
}
