// kelvara-replay SCRIPT: runs Kelvara against a scripted keyboard and a virtual
// clock, printing the screen dumps the script asks for.
//
// Exit status: the program's own; 2 for a script refused (it cannot be read,
// or a line is bad); 1 when the output cannot be written or the memory runs
// out.
#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "console/quoted.h"
#include "devices/script/script_device.h"
#include "shell/program.h"

namespace {

int Run(const char* path) {
  // The name as messages show it, its control bytes escaped.
  const std::string shown = kelvara::Escaped(path);
#ifdef _WIN32
  // Windows has no /dev/stdin: the name means the standard input, however it
  // is connected, as it does on the systems that have it. (Looked up by its
  // name, it would be a file of that name on the current drive.)
  const bool standardInput = std::string_view(path) == "/dev/stdin";
  struct stat st {};
  const bool known = standardInput ? fstat(_fileno(stdin), &st) == 0 : stat(path, &st) == 0;
#else
  // A directory opens on some systems and reads as empty on others: refuse it
  // by its type.
  struct stat st {};
  const bool known = stat(path, &st) == 0;
#endif
  if (known && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "kelvara-replay: cannot read %s: Is a directory\n", shown.c_str());
    return 2;
  }
  const bool file = known && S_ISREG(st.st_mode);
  std::ifstream opened;
#ifdef __EMSCRIPTEN__
  // Node's file system reads a pipe opened by its name at an offset, which
  // pipes refuse: the standard input is read as the standard input.
  const bool standardInput = !file && std::string_view(path) == "/dev/stdin";
  if (known && S_ISFIFO(st.st_mode) && !standardInput) {
    std::fprintf(stderr, "kelvara-replay: cannot read %s: a named pipe (give it as /dev/stdin)\n",
                 shown.c_str());
    return 2;
  }
#elif !defined(_WIN32)
  const bool standardInput = false;
#endif
  if (!standardInput) {
    // Every byte as it is: no CR LF made a line feed, no Ctrl+Z taken for the
    // end.
    opened.open(path, std::ios::in | std::ios::binary);
    if (!opened) {
      std::fprintf(stderr, "kelvara-replay: cannot open %s\n", shown.c_str());
      return 2;
    }
  }
  std::istream& script = standardInput ? std::cin : opened;
  try {
    // A script from a file is checked whole here; one from a pipe or a
    // device as it is read.
    kelvara::ScriptDevice device(script, std::cout, file);
    kelvara::Screen finalScreen;
    const int status = kelvara::RunProgram(device, &finalScreen);
    device.Finish(finalScreen);
    return status;
  } catch (const kelvara::OutputFailed& e) {
    std::fprintf(stderr, "kelvara-replay: %s\n", e.what());
    return 1;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "kelvara-replay: cannot read %s: %s\n", shown.c_str(),
                 e.code().message().c_str());
    return 2;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "kelvara-replay: %s\n", e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other system: no line feed made CR LF on the
  // way out, and none made of CR LF, no Ctrl+Z taken for the end on the way in.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvara-replay SCRIPT\n");
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const std::bad_alloc&) {
    // Nothing more is allocated to say so.
    std::fputs("kelvara-replay: out of memory\n", stderr);
    return 1;
  }
}
