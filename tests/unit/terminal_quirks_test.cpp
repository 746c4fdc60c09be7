// The colour mode from what the terminal says of its colours, and the colours
// the user asks for.
#include "devices/tty/terminal_quirks.h"

#include <gtest/gtest.h>

#include "support/pty_terminal.h"

namespace kelvara {
namespace {

// The cases fix which answer wins. Zero colours means Monochrome whatever else is said; a
// preference for the terminal's colours gives Ansi16 even where direct colour is offered. The
// direct flag is believed at 8 colours too, but the colorterm text is not: there "truecolor" still
// gives Ansi8Bold, and at 256 only "truecolor" and "24bit" lift the mode above Nearest256.
TEST(TerminalColours, TheModeFromWhatTheTerminalSays) {
  struct Case {
    int colours;
    bool direct;
    const char* colorterm;
    ColourPreference asked;
    ColourMode mode;
  } cases[] = {
      {256, true, "", ColourPreference::Pc, ColourMode::Exact24Bit},  // RGB or Tc
      {256, false, "truecolor", ColourPreference::Pc, ColourMode::Exact24Bit},
      {8, false, "truecolor", ColourPreference::Pc, ColourMode::Ansi8Bold},  // inherited
      {8, true, "", ColourPreference::Pc, ColourMode::Exact24Bit},
      {256, false, "24bit", ColourPreference::Pc, ColourMode::Exact24Bit},
      {256, false, "yes", ColourPreference::Pc, ColourMode::Nearest256},
      {88, false, "", ColourPreference::Pc, ColourMode::Ansi16},
      {256, true, "truecolor", ColourPreference::Terminal, ColourMode::Ansi16},
      {8, false, "", ColourPreference::Pc, ColourMode::Ansi8Bold},
      {0, true, "truecolor", ColourPreference::Pc, ColourMode::Monochrome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourMode(TerminalColours{c.colours, c.direct, c.colorterm}, c.asked), c.mode)
        << c.colours << " " << c.direct << " " << c.colorterm;
  }
  // A null pointer, no preference given, means Pc, while an unknown word gives nullopt, so a
  // caller can tell the two apart.
  EXPECT_EQ(ParseColourPreference(nullptr), ColourPreference::Pc);
  EXPECT_EQ(ParseColourPreference("pc"), ColourPreference::Pc);
  EXPECT_EQ(ParseColourPreference("terminal"), ColourPreference::Terminal);
  EXPECT_EQ(ParseColourPreference("truecolor"), std::nullopt);
}

}  // namespace
}  // namespace kelvara
