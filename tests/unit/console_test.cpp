// The console session and the console operations run against the script device:
// keys, pauses, the key buffer, the Ctrl+C trap, numbers and plain text written,
// row 25 kept aside and put back, and the fatal report.
#include "console/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "devices/script/script_device.h"
#include "support/console_run.h"

namespace kelvara {
namespace {

using enum Colour;

// The refusal must leave the first session as it was and must not hinder a later one.
TEST(Session, OnlyOneAtATime) {
  std::istringstream in;
  std::ostringstream out;
  ScriptDevice device(in, out);
  Outcome run = RunWith("", [&] {
    // The cursor is placed before the refused attempt. Text that then lands at row 5, column 7
    // shows that both the session and its cursor were left alone.
    MoveCursor(5, 7);
    EXPECT_THROW(ConsoleSession second(device), std::logic_error);
    WriteText("still the first", false);
  });
  EXPECT_EQ(RowText(run.screen, 5, 7, 15), "still the first")
      << "the refused session took nothing over";
  EXPECT_EQ(run.status, 0);
  Outcome next = RunWith("", [] { WriteText("a new one", false); });
  EXPECT_EQ(RowText(next.screen, 1, 1, 9), "a new one");
}

TEST(Session, HoldsItsDeviceAndScreen) {
  std::istringstream in;
  std::ostringstream out;
  ScriptDevice device(in, out);
  {
    ConsoleSession session(device);
    EXPECT_EQ(OpenSessionDevice(), &device);
    WriteText("shown", false);
    EXPECT_EQ(RowText(session.ScreenNow(), 1, 1, 5), "shown");
    // The addresses are compared, not the contents: both calls must give the same screen object,
    // not a copy.
    EXPECT_EQ(&session.ScreenNow(), &ConsoleScreen());
  }
  EXPECT_EQ(OpenSessionDevice(), nullptr);
}

// The expected values are 18.2 ticks a second rounded to the nearest whole tick: 3 seconds are
// 54.6 and give 55, while 2 seconds are 36.4 and give 36.
TEST(Pause, TicksAreEighteenASecondPlusOnePerFive) {
  EXPECT_EQ(PauseTicks(1), 18);
  EXPECT_EQ(PauseTicks(2), 36);
  EXPECT_EQ(PauseTicks(3), 55);
  EXPECT_EQ(PauseTicks(5), 91);
  EXPECT_EQ(PauseTicks(10), 182);
}

// The key is due at 5 seconds, well after the pause. ReadKey does not wait for it and returns an
// empty string, so the clock stays where the pause left it: 36 ticks, about 1.978 seconds rather
// than 2.
TEST(Pause, RunsItsTicksWhenNoKeyComes) {
  std::string key = "unset";
  Outcome run = RunWith("wait 5\ntext A\n", [&] {
    Pause(2);
    key = ReadKey();
  });
  EXPECT_EQ(key, "");
  EXPECT_NEAR(run.clock, 36 / 18.2, 1e-9);
}

// The pause notices the key without taking it. It therefore stops at 1.0 instead of 1.978 seconds,
// and the first ReadKey still finds the A.
TEST(Pause, KeyEndsItAndStaysInTheBuffer) {
  std::string first, second;
  Outcome run = RunWith("wait 1\ntext A\n", [&] {
    Pause(2);
    first = ReadKey();
    second = ReadKey();
  });
  EXPECT_NEAR(run.clock, 1.0, 1e-9);
  EXPECT_EQ(first, "A");
  EXPECT_EQ(run.status, -2) << "the second ReadKey found the script at its end";
}

// Keys that stream in while the program is busy are kept up to the buffer's
// size, the first of them; the rest are dropped.
TEST(KeyBuffer, AStreamDuringADelayKeepsOnlyWhatTheBufferHolds) {
  std::vector<ModifierKeyboard::Press> presses;
  // One press every microsecond: the whole stream lies within the first tenth of a second.
  for (int i = 0; i < 100000; ++i) {
    presses.push_back({i * 1e-6, KeyForChar(static_cast<uint8_t>('a' + i % 26))});
  }
  std::vector<std::string> keys;
  RunOnKeyboard(presses, [&] {
    DelayLoop(65);
    // ReadKey returns an empty string once nothing is left. The limit of 300 lies above the
    // expected 256, so a buffer that holds too much shows up in the size without reading the whole
    // stream.
    for (std::string k = ReadKey(); !k.empty() && keys.size() < 300; k = ReadKey()) {
      keys.push_back(k);
    }
  });
  // The buffer holds 256 keys: the first 256 pressed, in their order.
  ASSERT_EQ(keys.size(), 256u);
  // The letters repeat every 26 keys, so the key at index 255 must be 'v' (255 % 26 is 21).
  // Neighbours always differ, which makes a skipped or swapped key visible.
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i], std::string(1, static_cast<char>('a' + i % 26))) << i;
  }
}

TEST(Pause, ModifierAloneEndsItAndLeavesTheBufferEmpty) {
  for (uint8_t shifts : {uint8_t{kLeftShift}, uint8_t{kRightShift}, uint8_t{kCtrl}, uint8_t{kAlt},
                         uint8_t{kCtrl | kNumLock}}) {
    SCOPED_TRACE(static_cast<int>(shifts));
    handlerRuns = 0;
    std::string key = "unset";
    // The x comes at 3 seconds, after the pause would have ended by itself at about 1.978, so only
    // the modifier can account for an end at 0.5. It also shows that ReadKey does not reach ahead
    // for a later key.
    const double end = RunOnKeyboard({{0.5, Alone(shifts)}, {3.0, PcKey{'x', 45, 0}}}, [&] {
      // The trap is armed so that taking Ctrl alone for Ctrl+C would show in the handler's count.
      ArmCtrlCTrap(CountingHandler);
      Pause(2);
      key = ReadKey();
    });
    EXPECT_DOUBLE_EQ(end, 0.5) << "the press ended the pause at once";
    EXPECT_EQ(key, "") << "the press left no key";
    EXPECT_EQ(handlerRuns, 0) << "Ctrl alone is not the trap key";
  }
}

TEST(Pause, AfterAModifierAloneTheNextKeyIsTheFirstRead) {
  std::string first, second;
  const double end =
      RunOnKeyboard({{0.25, Alone(kLeftShift)}, {0.5, PcKey{'A', 30, kLeftShift}}}, [&] {
        Pause(2);
        Pause(2);
        first = ReadKey();
        // This keyboard has no presses left, yet ReadKey returns an empty string: InputEnded is
        // thrown only for an endless wait. With a ScriptDevice the same call would end the run.
        second = ReadKey();
      });
  EXPECT_DOUBLE_EQ(end, 0.5) << "Shift ended the first pause, A the second";
  EXPECT_EQ(first, "A");
  EXPECT_EQ(second, "");
}

TEST(Keyboard, ModifierAloneIsNoKeyForReadKeyOrWaitAnyKey) {
  std::string polled = "unset", after = "unset";
  const double end =
      RunOnKeyboard({{0, Alone(kAlt)}, {1, Alone(kLeftShift)}, {2, PcKey{'q', 16, 0}}}, [&] {
        // Alt is due at time 0, so this poll does meet the press and drops it.
        polled = ReadKey();
        WaitAnyKey();
        after = ReadKey();
      });
  EXPECT_EQ(polled, "") << "Alt alone gave ReadKey nothing";
  EXPECT_DOUBLE_EQ(end, 2) << "WaitAnyKey went on past Shift alone to the q";
  EXPECT_EQ(after, "") << "WaitAnyKey consumed the q";
  // Modifiers alone and nothing else: WaitAnyKey is still waiting when they run out.
  EXPECT_EQ(RunOnKeyboard({{0, Alone(kCtrl)}, {1, Alone(kRightShift)}}, [] { WaitAnyKey(); }), -1);
}

// Each number goes out as a whole. The first three on row 2 take 3, 3 and 10 columns, which puts
// the last trailing blank in column 16 and leaves column 17 untouched.
TEST(WriteNumber, SignOrBlankThenTheNumberThenOneBlankAsOneItem) {
  Outcome run = RunWith("", [] {
    // These differ from the colours of an untouched cell, so the checks of columns 16 and 17 can
    // tell a written blank from an empty cell.
    SetColours(Yellow, Blue);
    MoveCursor(2, 1);
    WriteNumber(5, Precision::Single, false);
    WriteNumber(-5, Precision::Single, false);
    WriteNumber(1.0 / 3, Precision::Single, true);
    WriteNumber(1.0 / 3, Precision::Double, false);
    MoveCursor(4, 78);
    WriteNumber(5, Precision::Single, false);  // three characters fit in 78-80
    WriteNumber(5, Precision::Single, false);  // none left: the next row
    MoveCursor(6, 78);
    // The item "-25 " needs four columns and three are left, so all of it moves to row 7 and
    // columns 78 to 80 stay blank.
    WriteNumber(-25, Precision::Double, false);  // four do not fit in 78-80
  });
  EXPECT_EQ(RowText(run.screen, 2, 1, 17), " 5 -5  .3333333  ");
  EXPECT_EQ(run.screen.At(2, 16).fg, Yellow) << "the trailing blank before the line end is written";
  EXPECT_EQ(run.screen.At(2, 17).fg, LightGrey);
  EXPECT_EQ(RowText(run.screen, 3, 1, 20), " .3333333333333333  ");
  EXPECT_EQ(RowText(run.screen, 4, 78, 3), " 5 ");
  EXPECT_EQ(RowText(run.screen, 5, 1, 4), " 5  ");
  EXPECT_EQ(RowText(run.screen, 6, 78, 3), "   ");
  EXPECT_EQ(RowText(run.screen, 7, 1, 5), "-25  ");
}

TEST(ReadKey, FunctionKeyIsZeroThenScanCode) {
  std::string key;
  RunWith("key F1\n", [&] { key = ReadKey(); });
  // The size is asserted first because the next two lines index into the string. The leading zero
  // is a character of the string, not its end.
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0], '\0');
  EXPECT_EQ(key[1], 59);
}

// Each trapped press is dealt with as it comes during the wait, so two presses run the handler
// twice. During line entry they would count as one.
TEST(Trap, SwallowsCtrlCAndRunsHandlerWhileWaiting) {
  handlerRuns = 0;
  std::string after;
  RunWith("key Ctrl+C Ctrl+C\ntext A\ntext B\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    WaitAnyKey();
    after = ReadKey();
  });
  EXPECT_EQ(handlerRuns, 2);
  EXPECT_EQ(after, "B") << "WaitAnyKey took A, not the trapped presses";
}

// Once disarmed, Ctrl+C is an ordinary key and reaches the program as the character with code 3.
TEST(Trap, OffLetsCtrlCThroughAsCode3) {
  std::string key;
  RunWith("key Ctrl+C\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    DisarmCtrlCTrap();
    key = ReadKey();
  });
  EXPECT_EQ(key, "\x03");
}

// The Ctrl+C is what ends the wait here, which leaves the A for ReadKey.
TEST(Trap, OffCtrlCEndsWaitAnyKeyLikeAnyKey) {
  handlerRuns = 0;
  std::string after;
  RunWith("key Ctrl+C\ntext A\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    DisarmCtrlCTrap();
    WaitAnyKey();
    after = ReadKey();
  });
  EXPECT_EQ(handlerRuns, 0);
  EXPECT_EQ(after, "A");
}

// Row 25 kept aside and put back, and the end of the run's rule: a character
// that still stands there as it stood when the row was taken becomes a blank in
// its own colours; what was written since stays.
TEST(BottomRow, PutBackAndItsLeftoversBlanked) {
  Outcome run = RunWith("", [] {
    SetColours(BrightWhite, DarkGrey);
    MoveCursor(25, 30);
    WriteText("Press any key", false);
    // The saved row serves twice: to restore the row, and later as the pattern that leftovers are
    // compared with.
    const BottomRow banner = TakeBottomRow();
    SetColours(BrightWhite, Red);
    MoveCursor(25, 1);
    WriteText(std::string(kCols, '!'), false);
    PutBackBottomRow(banner);
    EXPECT_EQ(RowText(ConsoleScreen(), 25, 30, 13), "Press any key");
    EXPECT_EQ(ConsoleScreen().At(25, 1).bg, Black) << "cells and colours as they were";

    SetColours(LightGrey, Black);
    MoveCursor(25, 28);
    WriteText("a listing", false);  // columns 28-36, over "Press a"
    MoveCursor(25, 40);
    SetColours(BrightWhite, DarkGrey);
    WriteText("k", false);  // the same character in the same colours: a leftover
    // Both the character and its colours have to match the saved cell. The listing differs from it
    // and stays, while the rest of the old text, up to column 42, turns blank.
    BlankBottomRowLeftovers(banner);
  });
  EXPECT_EQ(RowText(run.screen, 25, 28, 15), "a listing      ");
  EXPECT_EQ(run.screen.At(25, 40).bg, DarkGrey) << "blanked in its own colours";
  EXPECT_EQ(run.screen.At(25, 28).fg, LightGrey);
  EXPECT_EQ(RowText(run.screen, 25, 1, 27), std::string(27, ' '));
}

// Plain output tells how many of its characters took the cursor to a new row.
TEST(WritePlain, CountsTheRowsBegun) {
  struct Case {
    int row, column;
    std::string text;
    // A row counts as soon as the cursor moves to it: "abc" from column 78 ends in column 80 and
    // already gives 1. A carriage return adds nothing, so "a\r\nb\n" gives 2.
    int newRows;
  } cases[] = {
      {1, 1, "abc", 0},    {1, 1, "a\r\nb\n", 2},
      {1, 78, "abc", 1},    // on to the next row after column 80
      {1, 77, "\t", 1},     // blanks to column 80 and on
      {25, 1, "x\n", 1},    // the whole screen scrolls
      {3, 5, "\r\b\a", 0},  // no line feed
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that never came back cannot pass for 0.
    int newRows = -1;
    RunWith("", [&] {
      MoveCursor(c.row, c.column);
      newRows = WritePlain(c.text);
    });
    EXPECT_EQ(newRows, c.newRows) << testing::PrintToString(c.text);
  }
}

TEST(FatalError, ReportNamesFaultModuleAndAddress) {
  Outcome run = RunWith("text A\n", [] {
    MoveCursor(20, 1);
    SetColours(BrightWhite, Blue);
    WriteText("x", false);
    ReportFatalError("Division by zero");
  });
  const std::string report = RowText(run.screen, 21, 1, 68);
  // The fixed part is 52 characters long. Four upper-case hexadecimal digits follow, of which only
  // the form is checked, and then blanks.
  EXPECT_EQ(report.substr(0, 52), "Division by zero in module KVR101   at address 1D3A:");
  EXPECT_EQ(report.substr(52, 4).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(report.substr(56), std::string(12, ' '));
  EXPECT_EQ(RowText(run.screen, 23, 1, 31), "Hit any key to return to system");
  // The body had set bright white on blue, and the report takes no notice of it.
  EXPECT_EQ(run.screen.At(21, 1).fg, LightGrey) << "written in the colours the cells had";
  EXPECT_EQ(run.status, kFatalExitStatus);
}

TEST(FatalError, AnyKeyEndsItEvenATrappedCtrlC) {
  handlerRuns = 0;
  Outcome run = RunWith("key Ctrl+C\nsounds\n", [] {
    ArmCtrlCTrap(CountingHandler);
    ReportFatalError("Overflow");
  });
  EXPECT_EQ(run.status, kFatalExitStatus) << "the Ctrl+C was the key; the script did not run out";
  EXPECT_EQ(handlerRuns, 0);
  // The line stands three rows below the one the cursor was on, as it does from row 20 to row 23
  // in the test above.
  EXPECT_EQ(RowText(run.screen, 4, 1, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace kelvara
