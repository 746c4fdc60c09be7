// A cell's attributes and colours as the bytes the device writes, per the
// terminal's colours and the colours asked for.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "support/pty_terminal.h"

namespace kelvara {
namespace {

using enum Colour;

// The bytes of one cell in PC attribute `attr` on a blank screen, per the
// terminal's colours and the colours asked for.
TEST(TerminalColours, TheBytesOfACellPerColourMode) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* asked;  // KELVARA_COLOURS
    Colour fg, bg;
    const char* bytes;  // the attribute change and the cell
  } cases[] = {
      // Brown on blue: the PC's AA5500 on 0000AA exactly.
      {"xterm-256color", "truecolor", nullptr, Brown, Blue, "\033[38;2;170;85;0;48;2;0;0;170mA"},
      {"xterm-256color", "24bit", "pc", Brown, Blue, "\033[38;2;170;85;0;48;2;0;0;170mA"},
      // The nearest fixed entries: brown is 175,95,0 (130), blue 0,0,175 (19).
      {"xterm-256color", nullptr, nullptr, Brown, Blue, "\033[38;5;130;48;5;19mA"},
      {"xterm-256color", "no", nullptr, Brown, Blue, "\033[38;5;130;48;5;19mA"},
      // Grey and dark grey come from the grey ramp: 168 (248) and 88 (240).
      {"xterm-256color", nullptr, nullptr, LightGrey, Black, "\033[38;5;248mA"},
      {"xterm-256color", nullptr, nullptr, DarkGrey, Black, "\033[38;5;240mA"},
      // The theme's colours asked for: ANSI yellow on blue.
      {"xterm-256color", "truecolor", "terminal", Brown, Blue, "\033[33;44mA"},
      {"xterm-256color", nullptr, "terminal", Yellow, Blue, "\033[93;44mA"},
      // Unknown values are ignored.
      {"xterm-256color", nullptr, "Terminal", Brown, Blue, "\033[38;5;130;48;5;19mA"},
      // Eight colours: bright yellow in bold; 24-bit colour said is of no use.
      {"screen", "truecolor", nullptr, Yellow, Blue, "\033[1;33;44mA"},
      // No colours: bold, the coloured background in reverse video.
      {"vt100", "truecolor", nullptr, Yellow, Blue, "\033[1;7mA"},
  };
  for (const Case& c : cases) {
    const ScopedEnv colorterm("COLORTERM", c.colorterm);
    const ScopedEnv asked("KELVARA_COLOURS", c.asked);
    PtyTerminal t(c.term);
    Screen s;
    s.SetColours(c.fg, c.bg);
    s.Move(5, 10);
    s.Put('A');
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find(c.bytes), std::string::npos)
        << c.term << " COLORTERM=" << (c.colorterm ? c.colorterm : "")
        << " KELVARA_COLOURS=" << (c.asked ? c.asked : "") << ": " << testing::PrintToString(out);
  }
}

}  // namespace
}  // namespace kelvara
