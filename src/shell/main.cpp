// kelvara: the program on the real terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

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
  return kelvara::RunOnSystemConsole(
      [] { return std::make_unique<kelvara::TtyDevice>(STDIN_FILENO, STDOUT_FILENO); });
}
