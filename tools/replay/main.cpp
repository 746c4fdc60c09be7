// kelvara-replay SCRIPT: runs Kelvara against a scripted keyboard and a virtual
// clock, printing the screen dumps the script asks for.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "devices/script/script_device.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvara-replay SCRIPT\n");
    return 2;
  }
  // A directory opens on some systems and reads as empty on others: refuse it
  // by its type.
  struct stat st {};
  if (stat(argv[1], &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "kelvara-replay: cannot read %s: Is a directory\n", argv[1]);
    return 2;
  }
  std::ifstream script(argv[1]);
  if (!script) {
    std::fprintf(stderr, "kelvara-replay: cannot open %s\n", argv[1]);
    return 2;
  }
  // The whole script is read before the program starts.
  std::optional<kelvara::ScriptDevice> device;
  try {
    device.emplace(script, std::cout);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "kelvara-replay: cannot read %s: %s\n", argv[1],
                 e.code().message().c_str());
    return 2;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "kelvara-replay: %s\n", e.what());
    return 2;
  }
  try {
    kelvara::Screen finalScreen;
    const int status = kelvara::RunProgram(*device, &finalScreen);
    device->Finish(finalScreen);
    return status;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "kelvara-replay: %s\n", e.what());
    return 2;
  }
}
