// Taking the terminal over and giving it back: the terminal types it refuses,
// the modes it runs the terminal in and gives back, and the strings that switch
// the alternate screen and keypad mode on and off.
#include "devices/tty/tty_device.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kelvara
