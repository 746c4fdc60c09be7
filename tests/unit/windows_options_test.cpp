// The Windows console's settings: what each value of KELVARA_CONSOLE and
// KELVARA_SOUND chooses, and the warning an unknown one leaves for after the
// console is given back, its bytes escaped so that none acts on the console.
#include <gtest/gtest.h>

#include <string>

#include "devices/windows/windows_device.h"

namespace kelvara {
namespace {

struct Case {
  const char* console;
  const char* sound;
  ConsoleOutput output;
  bool soundOn;
  const char* warnings;
};

TEST(WindowsConsoleOptions, EachValueChoosesOrIsNamedEscaped) {
  const Case cases[] = {
      {nullptr, nullptr, ConsoleOutput::Automatic, true, ""},
      {"", "", ConsoleOutput::Automatic, true, ""},
      {"classic", "off", ConsoleOutput::Classic, false, ""},
      {"vt", "on", ConsoleOutput::Vt, true, ""},
      {"VT", nullptr, ConsoleOutput::Automatic, true,
       "kelvara: KELVARA_CONSOLE=VT is not known (\"classic\" or \"vt\"); the console's own "
       "kind is taken\n"},
      {nullptr, "0", ConsoleOutput::Automatic, true,
       "kelvara: KELVARA_SOUND=0 is not known (\"on\" or \"off\"); on\n"},
      // A value that would set the title and clear the screen, were it written
      // as it is.
      {"\x1b]0;PWNED\a\x1b[2J", "off\r\n\\", ConsoleOutput::Automatic, true,
       "kelvara: KELVARA_CONSOLE=\\x1B]0;PWNED\\x07\\x1B[2J is not known (\"classic\" or "
       "\"vt\"); the console's own kind is taken\n"
       "kelvara: KELVARA_SOUND=off\\x0D\\x0A\\\\ is not known (\"on\" or \"off\"); on\n"},
      {"vt", "caf\xc3\xa9", ConsoleOutput::Vt, true,
       "kelvara: KELVARA_SOUND=caf\\xC3\\xA9 is not known (\"on\" or \"off\"); on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.console ? c.console : "(unset)") + " / " +
                 (c.sound ? c.sound : "(unset)"));
    const WindowsConsoleOptions options = WindowsConsoleOptionsFrom(c.console, c.sound);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.sound, c.soundOn);
    EXPECT_EQ(options.warnings, c.warnings);
  }
}

}  // namespace
}  // namespace kelvara
