#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/quoted.h"

namespace kelvara {

namespace {

constexpr const char* kUsage =
    "Usage: kelvara [-h | --help | --version]\n"
    "An electronics calculator and formula reference for the text screen.\n"
    "Pick a topic with one digit key; type values in base units and press Enter.\n";

// Prints text asked for on the command line. A write that fails (a full disk, a
// closed pipe) is reported and ends the program with status 1, so a caller never
// takes a lost text for one that was printed.
int PrintText(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) == EOF ||
      std::ferror(stdout)) {
    const int error = errno;
    std::fprintf(stderr, "kelvara: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::string_view screenNote) {
  const std::string usage = kUsage + std::string(screenNote) + "\n";
  // "/?" is how Windows programs are asked for help. It is taken on every
  // system: the program takes no file operands, so no one can mean a file by it.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                    std::strcmp(argv[1], "/?") == 0)) {
    return PrintText(usage);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return PrintText("KVR (Kelvara) v1.01\n");
  }
  if (argc > 1) {
    std::fprintf(stderr, "kelvara: unknown argument '%s'\n%s", Escaped(argv[1]).c_str(),
                 usage.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace kelvara
