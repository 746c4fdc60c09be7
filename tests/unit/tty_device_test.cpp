// Taking the terminal over and giving it back: the terminal types it refuses,
// the modes it runs the terminal in and gives back, and the strings that switch
// the alternate screen and keypad mode on and off.
#include "devices/tty/tty_device.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/screen.h"
#include "support/pty_terminal.h"

namespace kelvara {
namespace {

TEST(TerminalDevice, UnknownTerminalTypeIsAClearError) {
  PtyTerminal* t = nullptr;
  try {
    t = new PtyTerminal("no-such-terminal-type");
    FAIL() << "a device on an unknown terminal type";
  } catch (const TtyError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-terminal-type"), std::string::npos) << e.what();
  }
  delete t;
}

// Terminals it cannot drive: refused before the terminal is touched, with
// what is wrong and what to do about it.
TEST(TerminalDevice, TerminalsItCannotDriveAreRefusedClearly) {
  struct Case {
    const char* term;  // nullptr: $TERM, which is unset
    const char* says;
  } const cases[] = {
      {"dumb", "\"dumb\" cannot place the cursor; a full-screen terminal is needed"},
      {nullptr, "TERM is not set; set it to the terminal's type"},
      {"", "TERM is not set"},
  };
  const ScopedEnv noTerm("TERM", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    try {
      PtyTerminal t(c.term);
      ADD_FAILURE() << "a device on this terminal";
    } catch (const TtyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// Every mode of the terminal: the same or not.
bool SameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag) {
    return false;
  }
  for (size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

// The terminal taken over: every key as typed, the control keys the line
// discipline would take (signals, flow control, line editing) among them,
// Enter as 13; the alternate screen and keypad mode on. Given back: keypad
// mode off, the normal screen, the modes exactly as found, and then the final
// screen with the lines ended as the shell's modes end them.
TEST(TerminalDevice, TakesTheTerminalOverAndGivesItBackAsFound) {
  PtyTerminal t("tmux-256color", 25, 80, /*drain=*/false);
  const std::string taken = t.Drain();
  EXPECT_NE(taken.find("\033[?1049h"), std::string::npos) << "no alternate screen";
  EXPECT_NE(taken.find("\033[?1h\033="), std::string::npos) << "no keypad mode";
  EXPECT_NE(taken.find("\033[4l"), std::string::npos) << "insert mode not off";
  EXPECT_TRUE(Raw(t.Slave()));
  const struct {
    const char* bytes;
    const char* key;
  } keys[] = {{"\x03", "Ctrl+C"}, {"\x1a", "Ctrl+Z"}, {"\x13", "Ctrl+S"},    {"\x11", "Ctrl+Q"},
              {"\x15", "Ctrl+U"}, {"\x17", "Ctrl+W"}, {"\x7f", "Backspace"}, {"\r", "Enter"}};
  for (const auto& k : keys) {
    t.Send(k.bytes);
    EXPECT_EQ(t.Key(), Named(k.key)) << k.key;
  }
  t.Send("\x1c");  // Ctrl+\, which would quit
  const std::optional<PcKey> quit = t.Key();
  EXPECT_TRUE(quit && quit->code == 0x1c);
  Screen last;
  last.WriteItem("the last words");
  t.Device().Close(&last);
  const std::string given = t.Drain();
  const size_t normal = given.find("\033[?1049l");
  EXPECT_NE(normal, std::string::npos) << "the normal screen is not back";
  EXPECT_NE(given.find("\033[?1l\033>"), std::string::npos) << "keypad mode is not off";
  EXPECT_NE(given.find("\033[25;1H"), std::string::npos) << "the cursor is not on the last line";
  EXPECT_GT(given.find("the last words\r\n"), normal) << testing::PrintToString(given);
  EXPECT_TRUE(SameModes(t.ModesFound(), t.Modes()));
}

}  // namespace
}  // namespace kelvara
