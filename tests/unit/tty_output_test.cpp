// Writing the terminal: the frames (blanks skipped or erased, only the changes
// sent), the screen centred in a huge terminal, and the bell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/device.h"
#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "support/pty_terminal.h"

namespace kelvara {
namespace {

using enum Colour;

// A full frame: where erasing fills in the background, the blanks of the
// clear's colour are left alone and runs of others erased; where it does not,
// every blank is written.
TEST(TerminalFrames, BlankRunsAreSkippedOrErased) {
  const ScopedEnv colorterm("COLORTERM", nullptr);
  const ScopedEnv asked("KELVARA_COLOURS", nullptr);
  Screen s;
  s.SetColours(LightGrey, Black);
  s.Clear();
  s.Move(1, 1);
  s.WriteItem("Hi");
  s.SetColours(BrightWhite, Blue);
  for (int c = 1; c <= kCols; ++c) s.SetCell(3, c, Cell{' ', BrightWhite, Blue});
  for (int c = 1; c <= 40; ++c) s.SetCell(4, c, Cell{' ', Yellow, Blue});
  s.SetCell(4, 41, Cell{'Z', Yellow, Blue});
  {
    PtyTerminal t("xterm-256color");  // bce and ech
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find("\033[48;5;16m\033[H\033[2J"), std::string::npos) << "cleared in PC black";
    EXPECT_NE(out.find("48;5;19m\033[K"), std::string::npos) << "row 3 erased to its end";
    EXPECT_NE(out.find("\033[40X"), std::string::npos) << "row 4's blanks erased";
    EXPECT_EQ(out.find("     "), std::string::npos) << "no blanks written";
    EXPECT_LT(out.size(), 120u) << testing::PrintToString(out);
  }
  {
    // A larger terminal keeps its own background round the screen: the
    // clear is in its default colours, the screen's blanks erased row by row.
    PtyTerminal t("xterm-256color", 30, 100);
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_EQ(out.find("48;5;16m\033[H\033[2J"), std::string::npos);
    EXPECT_NE(out.find("\033[4;11H\033[80X"), std::string::npos) << testing::PrintToString(out);
  }
  {
    PtyTerminal t("screen");  // no bce: cleared cells are the terminal's default
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find(std::string(78, ' ')), std::string::npos) << "row 2 written";
  }
}

// A frame after the first sends the cursor move and the changed cells.
TEST(TerminalFrames, AChangeOnOneRowSendsThatChange) {
  const ScopedEnv colorterm("COLORTERM", nullptr);
  PtyTerminal t("tmux-256color");
  Screen s;
  s.Move(25, 1);
  s.WriteItem("Press any key");
  t.Device().Present(s, false);
  t.Drain();
  s.SetCell(25, 30, Cell{'a'});
  s.SetCell(25, 31, Cell{'b'});
  s.SetCell(25, 34, Cell{'c'});
  t.Device().Present(s, false);
  // Along the row from where the last frame left the cursor: 16 columns on.
  EXPECT_EQ(t.Drain(), "\033[16Cab  c");
  // A copy of the screen is another screen: shown as it is, nothing new.
  const Screen copy = s;
  t.Device().Present(copy, false);
  EXPECT_EQ(t.Drain(), "");
}

// The memory the program holds now, in bytes.
size_t ResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const int got = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return got == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A huge terminal, by its size or by LINES and COLUMNS: the screen is shown
// centred and nothing is sized to the terminal, so the memory stays flat.
TEST(TerminalDevice, AHugeTerminalCostsNoMemory) {
  struct Case {
    const char* name;
    unsigned short rows, cols;
    const char* linesAndColumns;  // nullptr: not set
  } const cases[] = {
      {"Pty3000x3000", 3000, 3000, nullptr},
      {"Pty65535x65535", 65535, 65535, nullptr},
      {"Env30000", 25, 80, "30000"},
      {"Env99999", 25, 80, "99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.linesAndColumns) {
      setenv("LINES", c.linesAndColumns, 1);
      setenv("COLUMNS", c.linesAndColumns, 1);
    }
    const size_t before = ResidentBytes();
    try {
      PtyTerminal t("screen", c.rows, c.cols);
      Screen s;
      s.WriteItem("centred");
      t.Device().Present(s, false);
      const std::string out = t.Drain();
      EXPECT_NE(out.find("centred"), std::string::npos);
      // The first row of the 80x25 screen, centred.
      const std::string home = "\033[" + std::to_string((c.rows - 25) / 2 + 1) + ";" +
                               std::to_string((c.cols - 80) / 2 + 1) + "H";
      EXPECT_NE(out.find(home), std::string::npos) << home;
      EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), size_t{32} << 20);
    } catch (const TtyError& e) {
      ADD_FAILURE() << e.what();
    }
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }
}

TEST(TerminalDevice, OneBellPerWarningAndPerLineBeep) {
  PtyTerminal t("screen");
  auto bells = [&] {
    const std::string out = t.Drain();
    return std::count(out.begin(), out.end(), '\a');
  };
  // ErrorBeep: two tones, one bell.
  t.Device().Play(Sound{Sound::Kind::Tone, 1000, 1, Sound::Cue::WarningOpens});
  t.Device().Play(Sound{Sound::Kind::Tone, 750, 1, Sound::Cue::WarningGoesOn});
  EXPECT_EQ(bells(), 1);
  t.Device().Play(Sound{Sound::Kind::Beep, 0, 0, Sound::Cue::None});
  EXPECT_EQ(bells(), 1);
  // The tone says what it is, whatever its pitch.
  t.Device().Play(Sound{Sound::Kind::Tone, 1000, 1, Sound::Cue::None});
  EXPECT_EQ(bells(), 0);
  t.Device().Play(Sound{Sound::Kind::Tone, 440, 2, Sound::Cue::WarningOpens});
  EXPECT_EQ(bells(), 1);
}

}  // namespace
}  // namespace kelvara
