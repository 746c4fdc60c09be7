// kelvara: the program on the real terminal.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/quoted.h"
#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "shell/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelvara [-h | --help | --version]\n"
    "An electronics calculator and formula reference for the text screen.\n"
    "Pick a topic with one digit key; type values in base units and press Enter.\n"
    "The terminal must be at least 80 columns by 25 rows. See kelvara(1).\n";

// Prints text asked for on the command line. A write that fails (a full disk, a
// closed pipe) is reported and ends the program with status 1, so a caller never
// takes a lost text for one that was printed.
int PrintText(const char* text) {
  errno = 0;
  if (std::fputs(text, stdout) == EOF || std::fflush(stdout) == EOF || std::ferror(stdout)) {
    const int error = errno;
    std::fprintf(stderr, "kelvara: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return PrintText(kUsage);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return PrintText("KVR (Kelvara) v1.01\n");
  }
  if (argc > 1) {
    std::fprintf(stderr, "kelvara: unknown argument '%s'\n%s", kelvara::Escaped(argv[1]).c_str(),
                 kUsage);
    return 2;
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
