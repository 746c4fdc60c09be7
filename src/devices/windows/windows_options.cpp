// The settings the Windows console takes from the environment: plain code,
// built and tested natively.
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/quoted.h"
#include "devices/windows/windows_device.h"

namespace kelvara {

namespace {

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

WindowsConsoleOptions WindowsConsoleOptionsFrom(const char* console, const char* sound) {
  WindowsConsoleOptions options;
  if (console && *console) {
    if (std::strcmp(console, "classic") == 0) {
      options.output = ConsoleOutput::Classic;
    } else if (std::strcmp(console, "vt") == 0) {
      options.output = ConsoleOutput::Vt;
    } else {
      options.warnings += UnknownSettingLine("KELVARA_CONSOLE", console, "classic", "vt",
                                             "the console's own kind is taken");
    }
  }
  if (sound && *sound) {
    if (std::strcmp(sound, "off") == 0) {
      options.sound = false;
    } else if (std::strcmp(sound, "on") != 0) {
      options.warnings += UnknownSettingLine("KELVARA_SOUND", sound, "on", "off", "on");
    }
  }
  return options;
}

WindowsConsoleOptions WindowsConsoleOptionsFromEnvironment() {
  return WindowsConsoleOptionsFrom(Environment("KELVARA_CONSOLE"), Environment("KELVARA_SOUND"));
}

}  // namespace kelvara
